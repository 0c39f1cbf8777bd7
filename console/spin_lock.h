#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

// A lock for the chips' very short critical sections (one register write, one PSG update, one FM
// sample, one VDP port access or rendered line), cheaper than a mutex when nobody else holds it,
// which is nearly always. A waiter gives its time slice away after a while, so a holder that the
// system has pre-empted can finish.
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

// The same for a lock that its holder may take again further down (a VDP transfer reads the
// 68000 bus, which can lead back into the VDP's ports). Only the holder touches the depth, and
// only the holder can find its own mark in the owner.
class RecursiveSpinLock {
 public:
  void lock() {
    if (owner_.load(std::memory_order_relaxed) == ThisThread()) {
      ++depth_;
      return;
    }
    held_.lock();
    owner_.store(ThisThread(), std::memory_order_relaxed);
    depth_ = 1;
  }
  void unlock() {
    if (--depth_ != 0) return;
    owner_.store(nullptr, std::memory_order_relaxed);
    held_.unlock();
  }

 private:
  static const void* ThisThread() {
    static thread_local const char mark = 0;
    return &mark;
  }

  SpinLock held_;
  std::atomic<const void*> owner_{nullptr};
  uint32_t depth_ = 0;
};
