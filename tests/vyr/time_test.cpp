/*
 * Checks that TicksToSeconds counts a tick as one nanosecond and that GetSystemTicks does not go
 * backwards.
 */
#include <gtest/gtest.h>

#include "vyr/time/time.h"

namespace {

TEST(Time, TicksAreNanoseconds) {
  EXPECT_EQ(vyr::time::TicksToSeconds(0), 0.0);
  EXPECT_EQ(vyr::time::TicksToSeconds(1000000000ull), 1.0);
  const uint64_t first = vyr::time::GetSystemTicks();
  EXPECT_GE(vyr::time::GetSystemTicks(), first);
}

}  // namespace
