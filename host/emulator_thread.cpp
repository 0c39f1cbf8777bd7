#include "host/emulator_thread.h"

#include <climits>
#include <cmath>
#include <mutex>

#include "console/console.h"

namespace {

// Whole frame periods in the accumulated clock time, counted in single precision.
int32_t framesDue(double accumulator) {
  const float frames = std::floor(static_cast<float>(accumulator / EmulatorThread::kFramePeriod));
  return frames < static_cast<float>(INT32_MAX) ? static_cast<int32_t>(frames) : INT32_MAX;
}

}  // namespace

EmulatorThread_Z80_PSG_FM::EmulatorThread_Z80_PSG_FM(EmulatorThread& owner)
    : Thread("Emulator_Z80_PSG_FM"), owner_(owner) {}

// No pause flag of its own: while emulation is paused the clock stands still, so no frame is due.
void EmulatorThread_Z80_PSG_FM::Entry() {
  EmulationClock& clock = owner_.clock_;
  while (!owner_.StopRequested()) {
    const double now = clock.Seconds();
    accumulator_ += now - lastClock_;
    lastClock_ = now;
    const int32_t due = framesDue(accumulator_);
    for (int32_t frame = 0; frame < due && !owner_.StopRequested(); ++frame) {
      owner_.framesConsumed_.fetch_add(1);
      owner_.audioRate_.Count();
      accumulator_ -= EmulatorThread::kFramePeriod;
      std::lock_guard lock(owner_.soundLock_);
      consoleRunSoundFrame(owner_.console_, frame == 0 && owner_.timeline_.IsHeard());
    }
    clock.Sleep();
  }
}

EmulatorThread::EmulatorThread(Console& console, EmulationClock& clock)
    : Thread("Emulator_68K"), console_(console), clock_(clock) {}

EmulatorThread::~EmulatorThread() { Stop(); }

void EmulatorThread::Pause() {
  std::lock_guard lock(pauseLock_);
  paused_ = true;
  clock_.Pause();
}

void EmulatorThread::Resume() {
  std::lock_guard lock(pauseLock_);
  clock_.Resume();
  paused_ = false;
}

void EmulatorThread::Stop() {
  stopRequested_.store(true);
  Join();
  soundThread_.Join();
}

bool EmulatorThread::StartClockUnlessPaused() {
  std::lock_guard lock(pauseLock_);
  if (paused_) return false;
  clock_.EnsureRunning();
  return true;
}

// One frame at most per pass, however many are due: whole frame periods beyond it are dropped, so
// the 68000 never hurries to make up for a late pass. The part of a period that had already run
// when the pass came is kept, so frames start 1/60 s apart on average: dropping it too would lose
// up to a rest's length (about 1 ms) every frame and run the game near 58 frames a second.
void EmulatorThread::Entry() {
  soundThread_.Run();
  soundThread_.SetPriority(Critical);
  while (!StopRequested()) {
    if (StartClockUnlessPaused()) {
      const double now = clock_.Seconds();
      accumulator_ += now - lastClock_;
      lastClock_ = now;
      if (const int32_t due = framesDue(accumulator_); due > 0) {
        accumulator_ -= due * kFramePeriod;
        EmulateFrame();
      }
      // Compared as a difference, so the counters may wrap.
      while (static_cast<int32_t>(static_cast<uint32_t>(framesProduced_.load()) -
                                  static_cast<uint32_t>(framesConsumed_.load())) > 0 &&
             !StopRequested()) {
        clock_.Sleep();
      }
    }
    clock_.Sleep();
  }
}

void EmulatorThread::EmulateFrame() {
  framesProduced_.fetch_add(1);
  std::lock_guard lock(frameLock_);
  m68kRate_.Count();
  renderRate_.Count();  // every emulated frame is rendered
  timeline_.RunFrame();
}
