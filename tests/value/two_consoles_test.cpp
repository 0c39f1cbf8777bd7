// Consoles are values: two in one process, on different inputs, played frame about frame on one
// thread or at the same time on two, each give exactly what it gives alone.
#include <gtest/gtest.h>

#include <thread>

#include "tests/value/played_console.h"

namespace {

using value_test::PlayedConsole;

constexpr uint32_t kFrames = 600;

struct Outcome {
  uint64_t picture;
  uint64_t sound;
  bool operator==(const Outcome&) const = default;
};

Outcome OutcomeOf(PlayedConsole& played) { return {played.PictureHash(), played.SoundHash()}; }

Outcome Alone(const std::string& script) {
  PlayedConsole played(script);
  played.PlayFrames(kFrames);
  return OutcomeOf(played);
}

TEST(TwoConsoles, PlayedInTurnsOnOneThread) {
  const Outcome attract = Alone("");
  const Outcome level = Alone("level1");
  ASSERT_NE(attract, level);
  PlayedConsole first("");
  PlayedConsole second("level1");
  for (uint32_t frame = 0; frame < kFrames; ++frame) {
    first.PlayFrame();
    second.PlayFrame();
  }
  EXPECT_EQ(OutcomeOf(first), attract);
  EXPECT_EQ(OutcomeOf(second), level);
}

TEST(TwoConsoles, PlayedAtOnceOnTwoThreads) {
  const Outcome attract = Alone("");
  const Outcome level = Alone("level2");
  PlayedConsole first("");
  PlayedConsole second("level2");
  std::thread other([&] { second.PlayFrames(kFrames); });
  first.PlayFrames(kFrames);
  other.join();
  EXPECT_EQ(OutcomeOf(first), attract);
  EXPECT_EQ(OutcomeOf(second), level);
}

}  // namespace
