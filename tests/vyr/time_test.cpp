#include <gtest/gtest.h>

#include "vyr/debug/crash_handler.h"
#include "vyr/time/time.h"

namespace {

TEST(Time, TicksAreNanoseconds) {
  EXPECT_EQ(vyr::time::TicksToSeconds(0), 0.0);
  EXPECT_EQ(vyr::time::TicksToSeconds(1000000000ull), 1.0);
  const uint64_t first = vyr::time::GetSystemTicks();
  EXPECT_GE(vyr::time::GetSystemTicks(), first);
}

TEST(CrashReport, NameSuffixFromUtcTime) {
  struct Case {
    long long seconds;
    const char* suffix;
  };
  const Case cases[] = {
      {1772442303, "_20260302_090503.dmp"},  // 09:05:03 UTC, 2 March 2026
      {1797244015, "_20261214_102655.dmp"},  // 10:26:55 UTC, 14 December 2026
      {951782400, "_20000229_000000.dmp"},   // a leap day
      {0, "_19700101_000000.dmp"},
  };
  for (const Case& c : cases) {
    char out[32];
    const int length = vyr::debug::FormatCrashReportSuffix(c.seconds, out);
    EXPECT_STREQ(out, c.suffix) << c.seconds;
    EXPECT_EQ(length, 20);
  }
}

}  // namespace
