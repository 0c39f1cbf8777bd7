#pragma once

#include <mutex>

namespace vyr::thread {

// A lock that the owning thread may enter again (recursive).
class CriticalSection {
 public:
  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }
  // For std::lock_guard and friends.
  void lock() { Enter(); }
  void unlock() { Leave(); }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace vyr::thread
