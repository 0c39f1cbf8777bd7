#include "host/rate_counter.h"

#include "vyr/time/time.h"

void RateCounter::Count() { Count(vyr::time::GetSystemTicks()); }

// The first measurement is taken against tick 0, so the first rate shown is meaningless until the
// second measurement 30 frames later.
void RateCounter::Count(uint64_t nowTicks) {
  const uint64_t frames = frames_.load(std::memory_order_relaxed);
  if (frames % kFramesPerMeasurement == 0) {
    const double seconds = vyr::time::TicksToSeconds(nowTicks - lastTicks_.load(std::memory_order_relaxed));
    rate_.store(static_cast<float>(1.0 / (seconds / kFramesPerMeasurement)), std::memory_order_relaxed);
    lastTicks_.store(nowTicks, std::memory_order_relaxed);
  }
  frames_.store(frames + 1, std::memory_order_relaxed);
}
