#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "console/emulation_clock.h"
#include "console/line_loop.h"
#include "console/rate_counter.h"
#include "console/sound_loop.h"
#include "vyr/thread/critical_section.h"
#include "vyr/thread/thread.h"

class EmulatorThread;

// The sound thread ("Emulator_Z80_PSG_FM"): the Z80, the FM chip, the PSG and the mixer. It
// follows the clock on its own and catches up when it falls behind, but only the first frame of
// a catch-up is heard. It never takes the frame lock.
class EmulatorThread_Z80_PSG_FM : public vyr::thread::Thread {
 public:
  explicit EmulatorThread_Z80_PSG_FM(EmulatorThread& owner);

 protected:
  void Entry() override;

 private:
  EmulatorThread& owner_;
  double lastClock_ = 0.0;
  double accumulator_ = 0.0;  // clock time not yet turned into frames
  SoundClocks clocks_;
};

// The 68000 thread ("Emulator_68K"): the 68000, the line events and the rendering, one frame at
// most per 1/60 s of the clock, each inside the frame lock. It starts the sound thread and never
// runs ahead of it: it waits until the sound thread has started every frame it has emulated.
class EmulatorThread : public vyr::thread::Thread {
 public:
  static constexpr double kFramePeriod = 1.0 / 60.0;

  // Starts no thread: Run does. The clock is the audio voice's unless a test gives another.
  explicit EmulatorThread(EmulationClock& clock = voiceClock());
  // Stops and joins both threads, which use this object to the end of their loops.
  ~EmulatorThread() override;

  // Stops emulation and the clock; Resume lets both go on. Called on the main thread.
  void Pause();
  void Resume();
  // Asks both threads to end after their current pass and waits until they have. Not to be
  // called with the frame lock held, which the 68000 thread may be waiting for.
  void Stop();

  // Held by the 68000 thread across each emulated frame; the main thread takes it to hand over
  // the controller state and to read the frame buffer.
  vyr::thread::CriticalSection& GetFrameLock() { return frameLock_; }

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
  std::atomic<int32_t> framesProduced_{0};
  std::atomic<int32_t> framesConsumed_{0};
  EmulationClock& clock_;
  double lastClock_ = 0.0;
  double accumulator_ = 0.0;  // clock time not yet turned into frames
  LineLoop lineLoop_;
  // Pause, Resume and the 68000 thread's check of the flag before it starts the clock take this
  // lock in turn, so the thread can never start a clock that Pause has just stopped.
  std::mutex pauseLock_;
  bool paused_ = false;
  std::atomic<bool> stopRequested_{false};
  // Last, so it is built when everything it reaches in its owner already is.
  EmulatorThread_Z80_PSG_FM soundThread_{*this};
};
