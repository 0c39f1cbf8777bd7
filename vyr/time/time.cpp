/*
 * Reads the monotonic clock as a nanosecond count and converts such counts, usually differences of
 * two readings, into seconds.
 */
#include "vyr/time/time.h"

#include <ctime>

#include "vyr/debug/debug.h"

namespace vyr::time {

namespace {
constexpr double kTicksPerSecond = 1e9;
}

uint64_t GetSystemTicks() {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
    vyr::debug::ErrorLine("vyr::time::GetSystemTicks() - clock_gettime() failed");
  }
  // After a failed read, now is still zero-initialized, so 0 is returned; otherwise 2 s and 500 ns
  // give 2000000500 ticks.
  return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

double TicksToSeconds(uint64_t ticks) { return static_cast<double>(ticks) / kTicksPerSecond; }

}  // namespace vyr::time
