// A console loaded from a snapshot goes on exactly as the one it was taken from: across the
// attract run and every level's script, at frames spread over each, the copy and the original
// are played side by side and give the same pictures, the same sound, and the same snapshots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/snapshot.h"
#include "tests/value/played_console.h"

namespace {

using value_test::PlayedConsole;

constexpr uint32_t kAttractFrames = 3600;
constexpr uint32_t kLevelFrames = 2400;
// A snapshot every this many frames, the first after the offset (so that they fall on frames of
// all kinds: mid-scene, scene changes, the pause), each followed side by side for kSideBySide.
constexpr uint32_t kEvery = 290;
constexpr uint32_t kOffset = 37;
constexpr uint32_t kSideBySide = 24;

class RoundTrip : public testing::TestWithParam<std::string> {};

TEST_P(RoundTrip, LoadedCopyGoesOnAsTheOriginal) {
  const std::string script = GetParam();
  PlayedConsole original(script);
  PlayedConsole copy(script);
  const uint32_t frames = script.empty() ? kAttractFrames : kLevelFrames;
  while (original.Frame() < frames) {
    if (original.Frame() % kEvery != kOffset) {
      original.PlayFrame();
      continue;
    }
    const std::vector<uint8_t> taken = original.Snapshot();
    std::string error;
    ASSERT_TRUE(consoleLoad(copy.Get(), taken.data(), taken.size(), error)) << error;
    ASSERT_EQ(copy.Snapshot(), taken) << "frame " << original.Frame();
    original.ForgetSound();
    copy.ForgetSound();
    for (uint32_t i = 0; i < kSideBySide; ++i) {
      original.PlayFrame();
      copy.PlayFrameWith(original.Buttons());
      ASSERT_EQ(copy.PictureHash(), original.PictureHash()) << "frame " << original.Frame();
    }
    EXPECT_EQ(copy.SoundHash(), original.SoundHash()) << "frames up to " << original.Frame();
    EXPECT_EQ(copy.Snapshot(), original.Snapshot()) << "frame " << original.Frame();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScript, RoundTrip, testing::ValuesIn(value_test::EveryScript()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param.empty() ? std::string("attract") : info.param;
                         });

}  // namespace
