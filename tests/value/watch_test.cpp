// A watch sees every step of the 68000, each at the cycle where the one before it ended, and a
// watched run gives exactly what an unwatched one gives: its idle waits run step by step.
#include <gtest/gtest.h>

#include "tests/value/played_console.h"

namespace {

using value_test::PlayedConsole;

struct Steps {
  uint64_t steps = 0;
  uint64_t cycles = 0;
  uint32_t expectedCycle = 0;
  uint64_t misplaced = 0;

  static void Before(void* self, Console&, uint32_t cycle) {
    Steps& steps = *static_cast<Steps*>(self);
    if (cycle != steps.expectedCycle) ++steps.misplaced;
  }
  static void After(void* self, Console&, uint32_t cycle, uint32_t cost) {
    Steps& steps = *static_cast<Steps*>(self);
    ++steps.steps;
    steps.cycles += cost;
    // A frame's last step may run past its end; the next frame starts again at 0.
    steps.expectedCycle = cycle + cost >= kCoreCyclesPerFrame ? 0 : cycle + cost;
  }
};

TEST(Watch, SeesEveryStepAndChangesNothing) {
  constexpr uint32_t kFrames = 300;
  PlayedConsole plain("level3");
  plain.PlayFrames(kFrames);

  PlayedConsole watched("level3");
  Steps steps;
  const ConsoleWatch watch{Steps::Before, Steps::After, &steps};
  watched.Get().watch = &watch;
  watched.PlayFrames(kFrames);

  EXPECT_EQ(watched.PictureHash(), plain.PictureHash());
  EXPECT_EQ(watched.SoundHash(), plain.SoundHash());
  EXPECT_EQ(steps.misplaced, 0u);
  EXPECT_GE(steps.cycles, uint64_t{kCoreCyclesPerFrame} * kFrames);
  EXPECT_GT(steps.steps, uint64_t{kFrames} * 1000);
}

}  // namespace
