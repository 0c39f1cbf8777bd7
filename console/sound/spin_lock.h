#pragma once

#include <atomic>
#include <thread>

// A lock for the sound chips' very short critical sections (one register write, one PSG update,
// one FM sample), cheaper than a mutex when nobody else holds it, which is nearly always. A
// waiter gives its time slice away after a while, so a holder that the system has pre-empted can
// finish.
class SpinLock {
 public:
  void lock() {
    for (int spins = 0; held_.exchange(true, std::memory_order_acquire); ++spins) {
      while (held_.load(std::memory_order_relaxed)) {
        if (++spins >= 64) {
          std::this_thread::yield();
          spins = 0;
        }
      }
    }
  }
  void unlock() { held_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> held_{false};
};
