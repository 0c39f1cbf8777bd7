/*
 * Times the two sides of a run's frames, summing each side's thread CPU time and wall time between
 * laps. Start opens the first lap, each Lap closes one for the side that just ran and opens the
 * next, and Print turns the sums into milliseconds a frame and speeds against real time.
 */
#include "tools/farrowdell-headless/bench_timer.h"

#include <time.h>

#include <cstdio>

namespace {

// A real-time frame at 60 frames a second, about 16.67 ms.
constexpr double kRealTimeFrameMs = 1000.0 / 60.0;

int64_t readClock(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

BenchTimer::Reading BenchTimer::Now() {
  return {readClock(CLOCK_THREAD_CPUTIME_ID), readClock(CLOCK_MONOTONIC)};
}

void BenchTimer::Start() { lapStart_ = Now(); }

void BenchTimer::Lap(Side side) {
  const Reading now = Now();
  // The lap is charged to the side named, which must be the one that ran since the last reading.
  spent_[side].cpuNs += now.cpuNs - lapStart_.cpuNs;
  spent_[side].wallNs += now.wallNs - lapStart_.wallNs;
  lapStart_ = now;
}

void BenchTimer::Print(uint32_t frames) const {
  const auto msPerFrame = [frames](int64_t ns) { return static_cast<double>(ns) / 1e6 / frames; };
  const double m68kMs = msPerFrame(spent_[kM68k].cpuNs);
  const double soundMs = msPerFrame(spent_[kSound].cpuNs);
  // The wall time is for both sides together.
  const double wallMs = msPerFrame(spent_[kM68k].wallNs + spent_[kSound].wallNs);
  // The speed is real frame time over spent time, e.g. 2 ms a frame runs at 16.67 / 2 = 8.3x.
  std::printf(
      "bench: frames=%u m68k_ms_per_frame=%.4f sound_ms_per_frame=%.4f speed_m68k=%.1fx speed_sound=%.1fx "
      "cpu_ms_per_frame=%.4f wall_ms_per_frame=%.4f\n",
      frames, m68kMs, soundMs, kRealTimeFrameMs / m68kMs, kRealTimeFrameMs / soundMs, m68kMs + soundMs, wallMs);
}
