#pragma once

#include <cstdint>

namespace vyr::time {

// Ticks of the monotonic clock, in nanoseconds.
uint64_t GetSystemTicks();

// Converts a tick count (usually the difference of two GetSystemTicks values) into seconds.
double TicksToSeconds(uint64_t ticks);

}  // namespace vyr::time
