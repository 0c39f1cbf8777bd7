#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vyr::memory {

// The engine copies and clears raw memory through these two, never directly.
inline void MemCopy(void* destination, const void* source, size_t size) {
  std::memcpy(destination, source, size);
}

inline void MemSet(void* destination, uint8_t value, size_t size) {
  std::memset(destination, value, size);
}

}  // namespace vyr::memory
