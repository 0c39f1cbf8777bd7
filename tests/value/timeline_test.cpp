// The program's timeline on the game, run on one thread as the emulation threads would run it:
// run-ahead shows each picture from frames later and leaves the sound and the console as they
// were; rewind steps back frame by frame to frames the console showed.
#include <gtest/gtest.h>

#include <vector>

#include "cartridge/cartridge_image.h"
#include "console/console.h"
#include "console/snapshot.h"
#include "host/console_timeline.h"
#include "tools/farrowdell-headless/game_clock.h"
#include "tools/farrowdell-headless/hash.h"
#include "tools/farrowdell-headless/input_script.h"

namespace {

// A console of the built-in cartridge whose every 68000 frame goes through a timeline; the
// pictures it hands out and its sound are hashed as they come.
struct TimedConsole {
  TimedConsole() {
    std::string error;
    EXPECT_TRUE(script.Load(std::string(FARROWDELL_CARTRIDGE_SCRIPTS) + "/level1.input", error)) << error;
  }

  static void TakePicture(void* self, const ConsolePicture& picture) {
    Fnv1a64 hash;
    hash.Add(picture.pixels, sizeof(uint32_t) * kPictureMaxWidth * kPictureShownLines);
    static_cast<TimedConsole*>(self)->pictures.push_back(hash.Get());
  }
  static void TakeSound(void* self, const uint8_t* bytes, uint32_t count) {
    static_cast<TimedConsole*>(self)->sound.Add(bytes, count);
  }

  // One frame as the two threads make it: the 68000 side through the timeline, then the sound
  // side, heard unless the timeline says not. The buttons the script held are kept, a frame each.
  void PlayFrame(uint16_t extra = 0) {
    held.push_back(player.ButtonsFor(clock.Before(*console, console->m68kFrames + 1)));
    busSetControllerState(*console, held.back() | extra);
    timeline.RunFrame();
    std::lock_guard lock(soundLock);
    consoleRunSoundFrame(*console, timeline.IsHeard());
  }

  InputScript script;
  InputScript::Player player{script};
  GameClockReader clock;
  std::vector<uint16_t> held;
  std::vector<uint64_t> pictures;
  Fnv1a64 sound;
  std::unique_ptr<Console> console =
      consoleCreate(cartridgeImage, kCartridgeImageSize, ConsoleHost{TakePicture, TakeSound, nullptr, this});
  vyr::thread::CriticalSection soundLock;
  ConsoleTimeline timeline{*console, soundLock};
};

TEST(ConsoleTimeline, RunAheadShowsThePicturesOfLaterFramesAndChangesNothingElse) {
  constexpr uint32_t kFrames = 700;
  TimedConsole plain;
  TimedConsole ahead;
  ahead.timeline.SetRunAhead(2);
  ahead.timeline.SetRewindEnabled(true);  // both at once: the ring keeps the real frames
  for (uint32_t frame = 0; frame < kFrames; ++frame) {
    plain.PlayFrame();
    ahead.PlayFrame();
  }
  ASSERT_EQ(ahead.pictures.size(), kFrames);
  // Each picture is the one of two frames later, where the script holds the same buttons then.
  EXPECT_EQ(ahead.held, plain.held);
  uint32_t compared = 0;
  for (uint32_t frame = 0; frame + 2 < kFrames; ++frame) {
    if (plain.held[frame + 1] != plain.held[frame + 2] || plain.held[frame] != plain.held[frame + 2]) continue;
    ASSERT_EQ(ahead.pictures[frame], plain.pictures[frame + 2]) << "frame " << frame + 1;
    ++compared;
  }
  EXPECT_GT(compared, kFrames / 2);
  EXPECT_EQ(ahead.sound.Get(), plain.sound.Get());
  std::vector<uint8_t> a;
  std::vector<uint8_t> b;
  consoleSave(*plain.console, a);
  consoleSave(*ahead.console, b);
  EXPECT_EQ(a, b);
}

// Held rewind goes back one frame a frame, silent, showing the pictures of the way there in
// reverse; let go, play goes on from the frame reached.
TEST(ConsoleTimeline, RewindStepsBackThroughTheFramesShownSilently) {
  TimedConsole timed;
  timed.timeline.SetRewindEnabled(true);
  for (int frame = 0; frame < 600; ++frame) timed.PlayFrame();
  const std::vector<uint64_t> forward = timed.pictures;
  const uint64_t soundBefore = timed.sound.Get();
  timed.timeline.SetRewinding(true);
  for (int step = 0; step < 300; ++step) timed.PlayFrame();
  EXPECT_EQ(timed.sound.Get(), soundBefore) << "no sound while rewinding";
  EXPECT_FALSE(timed.timeline.IsHeard());
  EXPECT_EQ(timed.timeline.GetStepsBack(), 300u);
  // The first step shows the frame shown again, then each step one further back.
  for (int step = 0; step < 300; ++step) {
    ASSERT_EQ(timed.pictures[600 + step], forward[599 - step]) << "step " << step;
  }
  EXPECT_EQ(timed.console->m68kFrames, 301u);
  timed.timeline.SetRewinding(false);
  timed.PlayFrame();
  EXPECT_TRUE(timed.timeline.IsHeard());
  EXPECT_EQ(timed.console->m68kFrames, 302u);
  // Turned off, the ring is let go and the key does nothing.
  timed.timeline.SetRewindEnabled(false);
  timed.timeline.SetRewinding(true);
  timed.PlayFrame();
  EXPECT_EQ(timed.console->m68kFrames, 303u);
  EXPECT_EQ(timed.timeline.GetRewindFrames(), 0u);
}

}  // namespace
