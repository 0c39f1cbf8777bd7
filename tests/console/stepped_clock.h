#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "host/emulation_clock.h"

namespace console_test {

// A clock the test moves by hand, standing in for the audio voice: it runs only between a start
// (EnsureRunning on a clock that is not running, which sets it back to 0) and a pause, as the
// voice's playing time does. Every rest of an emulation thread waits for the test's next Step, so
// the test decides how many loop passes the threads make and what time each of them sees.
class SteppedClock : public EmulationClock {
 public:
  static constexpr int kThreads = 2;

  void EnsureRunning() override {
    std::lock_guard lock(mutex_);
    if (state_ == State::Running) return;
    state_ = State::Running;
    seconds_ = 0.0;
    ++starts_;
  }
  double Seconds() override {
    std::lock_guard lock(mutex_);
    return seconds_;
  }
  void Pause() override {
    std::lock_guard lock(mutex_);
    if (state_ == State::Running) state_ = State::Paused;
  }
  void Resume() override {
    std::lock_guard lock(mutex_);
    if (state_ == State::Paused) state_ = State::Running;
  }
  void Sleep() override {
    std::unique_lock lock(mutex_);
    const uint64_t round = round_;
    ++arrived_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return round_ != round || released_; });
  }

  // Time passes for the clock only while it runs.
  void Advance(double seconds) {
    std::lock_guard lock(mutex_);
    if (state_ == State::Running) seconds_ += seconds;
  }

  // Waits until both threads rest, lets each make one more pass (or finish the wait it is in),
  // and waits until both rest again.
  void Step() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return arrived_ >= kThreads; });
    arrived_ = 0;
    ++round_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return arrived_ >= kThreads; });
  }

  // From now on rests end at once, so the threads can see a stop request and end.
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

  // Releases the clock when it goes out of scope: declared after the emulator, so that a test
  // that ends early still lets the emulator's threads end.
  class ReleaseOnExit {
   public:
    explicit ReleaseOnExit(SteppedClock& clock) : clock_(clock) {}
    ~ReleaseOnExit() { clock_.Release(); }

   private:
    SteppedClock& clock_;
  };

  int GetStarts() {
    std::lock_guard lock(mutex_);
    return starts_;
  }

 private:
  enum class State { Stopped, Running, Paused };

  std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::Stopped;
  double seconds_ = 0.0;
  int starts_ = 0;
  uint64_t round_ = 0;
  int arrived_ = 0;
  bool released_ = false;
};

// Lets both threads take in the time that has passed. In the first round the 68000 thread may
// end its pass waiting for the sound thread (which then ends its own pass), or resting; a second
// round brings it to rest either way, so that each of its frames takes the same rounds whatever
// order the threads ran in.
inline void SettleAfterStep(SteppedClock& clock) {
  clock.Step();
  clock.Step();
}

}  // namespace console_test
