#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "host/console_timeline.h"
#include "host/emulation_clock.h"
#include "host/rate_counter.h"
#include "vyr/thread/critical_section.h"
#include "vyr/thread/thread.h"

struct Console;
class EmulatorThread;

// The sound thread ("Emulator_Z80_PSG_FM"): the Z80, the FM chip, the PSG and the mixer. It
// follows the clock on its own and catches up when it falls behind, but only the first frame of
// a catch-up is heard, and none while the player rewinds. It never takes the frame lock; it holds
// the sound lock across each frame.
class EmulatorThread_Z80_PSG_FM : public vyr::thread::Thread {
 public:
  explicit EmulatorThread_Z80_PSG_FM(EmulatorThread& owner);

 protected:
  void Entry() override;

 private:
  EmulatorThread& owner_;
  double lastClock_ = 0.0;
  double accumulator_ = 0.0;  // clock time not yet turned into frames
};

// The 68000 thread ("Emulator_68K"): the console's 68000 side, one frame at most per 1/60 s of
// the clock, each inside the frame lock. It starts the sound thread, which runs the console's
// sound side, and never runs ahead of it: it waits until the sound thread has started every frame
// it has emulated.
class EmulatorThread : public vyr::thread::Thread {
 public:
  static constexpr double kFramePeriod = 1.0 / 60.0;

  // Starts no thread: Run does. The console and the clock outlive this object.
  EmulatorThread(Console& console, EmulationClock& clock);
  // Stops and joins both threads, which use this object to the end of their loops.
  ~EmulatorThread() override;

  // Stops emulation and the clock; Resume lets both go on. Called on the main thread.
  void Pause();
  void Resume();
  // Asks both threads to end after their current pass and waits until they have. Not to be
  // called with the frame lock held, which the 68000 thread may be waiting for.
  void Stop();

  // Held by the 68000 thread across each emulated frame; the main thread takes it to reach the
  // console's memory between frames (the game's save requests).
  vyr::thread::CriticalSection& GetFrameLock() { return frameLock_; }
  // Held by the sound thread across each of its frames. With the frame lock, taken first, it
  // keeps both sides of the console between frames: what a snapshot needs.
  vyr::thread::CriticalSection& GetSoundLock() { return soundLock_; }
  // Rewind and run-ahead, through which every 68000 frame runs.
  ConsoleTimeline& GetTimeline() { return timeline_; }

  const RateCounter& GetM68kRate() const { return m68kRate_; }
  const RateCounter& GetRenderRate() const { return renderRate_; }
  const RateCounter& GetAudioRate() const { return audioRate_; }
  // Frames started by the 68000 thread and by the sound thread.
  int32_t GetFramesProduced() const { return framesProduced_.load(); }
  int32_t GetFramesConsumed() const { return framesConsumed_.load(); }

 protected:
  void Entry() override;

 private:
  friend class EmulatorThread_Z80_PSG_FM;

  bool StopRequested() const { return stopRequested_.load(std::memory_order_relaxed); }
  // Starts the clock unless emulation is paused; false while paused.
  bool StartClockUnlessPaused();
  void EmulateFrame();

  RateCounter m68kRate_;
  RateCounter renderRate_;
  RateCounter audioRate_;
  vyr::thread::CriticalSection frameLock_;
  vyr::thread::CriticalSection soundLock_;
  std::atomic<int32_t> framesProduced_{0};
  std::atomic<int32_t> framesConsumed_{0};
  Console& console_;
  EmulationClock& clock_;
  ConsoleTimeline timeline_{console_, soundLock_};
  double lastClock_ = 0.0;
  double accumulator_ = 0.0;  // clock time not yet turned into frames
  // Pause, Resume and the 68000 thread's check of the flag before it starts the clock take this
  // lock in turn, so the thread can never start a clock that Pause has just stopped.
  std::mutex pauseLock_;
  bool paused_ = false;
  std::atomic<bool> stopRequested_{false};
  // Last, so it is built when everything it reaches in its owner already is.
  EmulatorThread_Z80_PSG_FM soundThread_{*this};
};
