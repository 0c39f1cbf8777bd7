// The rewind ring on the game: stepping back lands exactly on earlier frames, and a long session
// keeps to the memory the ring was given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/snapshot.h"
#include "host/rewind_ring.h"
#include "tests/value/played_console.h"

namespace {

using value_test::PlayedConsole;

constexpr uint32_t kSecond = 60;
constexpr size_t kCapacity = 32 << 20;

// 10 s of a level, then 5 s back: the snapshot of 5 s earlier, which plays on as it did.
TEST(RewindRing, StepsBackToTheFramesItSaw) {
  PlayedConsole played("level1");
  RewindRing ring(kCapacity, 30 * kSecond);
  std::vector<uint8_t> fiveSecondsIn;
  uint64_t pictureAfter = 0;
  played.PlayFrames(400);  // the level under way
  for (uint32_t frame = 0; frame < 10 * kSecond; ++frame) {
    played.PlayFrame();
    ring.Push(played.Snapshot());
    if (frame == 5 * kSecond - 1) fiveSecondsIn = ring.Newest();
    if (frame == 5 * kSecond) pictureAfter = played.PictureHash();
  }
  ASSERT_EQ(ring.Frames(), 10 * kSecond - 1);
  for (uint32_t step = 0; step < 5 * kSecond; ++step) ASSERT_TRUE(ring.StepBack());
  ASSERT_EQ(ring.Newest(), fiveSecondsIn);

  std::string error;
  ASSERT_TRUE(consoleLoad(played.Get(), ring.Newest().data(), ring.Newest().size(), error)) << error;
  played.PlayFrame();
  EXPECT_EQ(played.PictureHash(), pictureAfter);
  // Play goes on from there, and the ring with it.
  ring.Push(played.Snapshot());
  EXPECT_EQ(ring.Frames(), 5 * kSecond);
}

// The frame count and the memory both bound the ring: past either, the oldest frames go and the
// newest are kept exact.
TEST(RewindRing, KeepsToItsBoundsDroppingTheOldest) {
  PlayedConsole played("level2");
  played.PlayFrames(440);
  RewindRing byFrames(kCapacity, kSecond);
  RewindRing byMemory(64 << 10, 30 * kSecond);
  std::vector<std::vector<uint8_t>> recent;
  for (uint32_t frame = 0; frame < 3 * kSecond; ++frame) {
    played.PlayFrame();
    recent.push_back(played.Snapshot());
    byFrames.Push(recent.back());
    byMemory.Push(recent.back());
    ASSERT_LE(byMemory.BytesUsed(), byMemory.Capacity());
  }
  EXPECT_EQ(byFrames.Frames(), kSecond);
  EXPECT_GT(byMemory.Frames(), 0u);
  EXPECT_LT(byMemory.Frames(), 3 * kSecond - 1);
  for (RewindRing* ring : {&byFrames, &byMemory}) {
    const uint32_t back = ring->Frames();
    for (uint32_t step = 1; step <= back; ++step) {
      ASSERT_TRUE(ring->StepBack());
      ASSERT_EQ(ring->Newest(), recent[recent.size() - 1 - step]) << step;
    }
    EXPECT_FALSE(ring->StepBack());
  }
}

// A snapshot of another length (a console before its FM chip exists) starts afresh.
TEST(RewindRing, StartsAfreshOnASnapshotOfAnotherLength) {
  RewindRing ring(1 << 20, 100);
  ring.Push(std::vector<uint8_t>(100, 1));
  ring.Push(std::vector<uint8_t>(100, 2));
  ring.Push(std::vector<uint8_t>(100, 2));  // nothing changed: an empty difference
  EXPECT_EQ(ring.Frames(), 2u);
  ring.Push(std::vector<uint8_t>(120, 3));
  EXPECT_EQ(ring.Frames(), 0u);
  EXPECT_FALSE(ring.StepBack());
  EXPECT_EQ(ring.Newest(), std::vector<uint8_t>(120, 3));
}

}  // namespace
