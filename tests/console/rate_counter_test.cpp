#include "host/rate_counter.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kSecond = 1000000000;

// The rate is measured on frames 0, 30, 60 ... over the time since the previous measurement, the
// first against tick 0.
TEST(RateCounter, MeasuresEveryThirtyFramesOverTheTimeSinceTheLastMeasurement) {
  RateCounter counter;
  counter.Count(2 * kSecond);
  EXPECT_FLOAT_EQ(counter.GetRate(), 15.0f);
  for (uint64_t frame = 1; frame < 30; ++frame) counter.Count(2 * kSecond + frame * kSecond / 1000);
  EXPECT_FLOAT_EQ(counter.GetRate(), 15.0f);
  counter.Count(2 * kSecond + kSecond / 2);
  EXPECT_FLOAT_EQ(counter.GetRate(), 60.0f);
  EXPECT_EQ(counter.GetFrameCount(), 31u);
}

}  // namespace
