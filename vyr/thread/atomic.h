#pragma once

#include <atomic>
#include <cstdint>

namespace vyr::thread {

// Locked increment and decrement of a 32-bit counter in place (full barrier).
inline void AtomicIncrement(int32_t* value) {
  std::atomic_ref<int32_t>(*value).fetch_add(1, std::memory_order_seq_cst);
}

inline void AtomicDecrement(int32_t* value) {
  std::atomic_ref<int32_t>(*value).fetch_sub(1, std::memory_order_seq_cst);
}

}  // namespace vyr::thread
