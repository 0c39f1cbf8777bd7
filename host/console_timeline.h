#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/rewind_ring.h"
#include "vyr/thread/critical_section.h"

struct Console;

// What the program does with the console's time besides playing it forward: the rewind ring
// (a snapshot of every frame while rewind is on; while the player holds rewind, each frame steps
// one back instead of going on) and run-ahead (each picture shown is the one the console would
// show N frames later with the pad as it is: a console of its own is loaded with the real one's
// snapshot and runs those frames silently, and the real console goes on untouched).
//
// The 68000 thread runs every frame through RunFrame, inside the frame lock. A snapshot needs
// both sides of the console between frames, so the sound lock, which the sound thread holds
// across each of its frames, is taken for the snapshot and for the steps back; the sound thread
// waits meanwhile, at most that long. While rewinding, the sound thread's frames are not heard:
// the sound is silent, and what it emulates is replaced by the next step.
//
// The options are set from the main thread and take effect at the next frame.
class ConsoleTimeline {
 public:
  static constexpr uint32_t kMaxRunAhead = 2;

  ConsoleTimeline(Console& console, vyr::thread::CriticalSection& soundLock);
  ~ConsoleTimeline();

  void SetRewindEnabled(bool enabled) { rewindEnabled_.store(enabled, std::memory_order_relaxed); }
  void SetRunAhead(uint32_t frames) { runAhead_.store(frames < kMaxRunAhead ? frames : kMaxRunAhead); }
  // The player holds the rewind key.
  void SetRewinding(bool held) { rewinding_.store(held, std::memory_order_relaxed); }
  // The past kept no longer leads to the console's state (a saved state was loaded). Called with
  // the frame lock held.
  void Forget() { ring_.Clear(); }

  // One frame on the 68000 thread, frame lock held: forward, or a step back.
  void RunFrame();
  // The sound thread's frames are heard.
  bool IsHeard() const { return !muted_.load(std::memory_order_relaxed); }
  // Counts the steps back taken: the host's watches of the game's memory follow them.
  uint32_t GetStepsBack() const { return stepsBack_.load(std::memory_order_acquire); }
  // How far back rewind can go now, in frames; read with the frame lock held.
  uint32_t GetRewindFrames() const { return ring_.Frames(); }

 private:
  void StepBack();
  void LookAhead(uint32_t frames);
  // The snapshot of the real console, taken with both its sides still.
  void TakeSnapshot();

  Console& console_;
  vyr::thread::CriticalSection& soundLock_;
  std::atomic<bool> rewindEnabled_{false};
  std::atomic<uint32_t> runAhead_{0};
  std::atomic<bool> rewinding_{false};
  std::atomic<bool> muted_{false};
  std::atomic<uint32_t> stepsBack_{0};
  RewindRing ring_;
  std::vector<uint8_t> snapshot_;
  // The console run-ahead runs, made at its first use: no sound, the real console's pad.
  std::unique_ptr<Console> ahead_;
};
