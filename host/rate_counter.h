#pragma once

#include <atomic>
#include <cstdint>

// Frames per second of one kind of frame, measured every 30 frames. Counted by one thread and
// read by others (the window title), so each field is atomic on its own; a reader may see a rate
// one measurement old.
class RateCounter {
 public:
  static constexpr uint64_t kFramesPerMeasurement = 30;

  // Counts a frame now.
  void Count();
  // Counts a frame at the given tick value (vyr::time::GetSystemTicks).
  void Count(uint64_t nowTicks);

  uint64_t GetFrameCount() const { return frames_.load(std::memory_order_relaxed); }
  float GetRate() const { return rate_.load(std::memory_order_relaxed); }

 private:
  std::atomic<uint64_t> frames_{0};
  std::atomic<uint64_t> lastTicks_{0};
  std::atomic<float> rate_{0.0f};
};
