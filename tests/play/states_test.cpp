// Saved states in the installed program, played as a player would: F5 in a level, a walk on, F9
// brings the saved moment back to the screen; the pause menu's slots show it. The screenshots
// are kept as snapshots/play/states-*.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/play/play_session.h"
#include "tests/play/screen_checks.h"

namespace {

using namespace play_test;
using test_support::Picture;

namespace fs = std::filesystem;

// The hearts the level shows at its top left, in their red.
int HeartPixels(const Picture& screen) {
  int red = 0;
  for (int y = 25; y < 60; ++y) {
    for (int x = kPictureLeft + 30; x < kPictureLeft + 150; ++x) {
      const test_support::Rgb pixel = screen.At(x, y);
      red += pixel.r > 180 && pixel.g < 110 && pixel.b < 130;
    }
  }
  return red;
}

bool WaitForFile(const fs::path& path, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 10) && !fs::exists(path); ++i) PlaySession::Wait(0.1);
  return fs::exists(path);
}

TEST(States, QuickSaveInALevelAndQuickLoadAfterWalkingOn) {
  PlaySession session("states");
  ASSERT_TRUE(session.Start());
  ASSERT_FALSE(session.WaitForTitle("Window FPS: ", 15).empty()) << session.Output();
  const Picture title = session.WaitForScreen("title", [](const Picture& p) { return WarmPixels(p) > 2000; }, 20);
  // NEW GAME: the level's card, then the level itself, its hearts at the top left.
  session.HoldKey("Return", 0.5);
  const Picture level = session.WaitForScreen("level", [](const Picture& p) { return HeartPixels(p) > 100; }, 20);
  ASSERT_GT(HeartPixels(level), 100) << session.Output();
  session.HoldKey("Right", 1.0);
  PlaySession::Wait(1.0);  // the hero comes to a stand

  const fs::path slot = fs::path(session.SaveFolder()) / "states/slot1.state";
  session.HoldKey("F5", 0.2);
  ASSERT_TRUE(WaitForFile(slot, 10)) << session.Output();
  const Picture saved = session.Screenshot("saved");
  session.HoldKey("Right", 2.5);
  PlaySession::Wait(0.5);
  const Picture walked = session.Screenshot("walked-on");
  const double walkedAway = PictureDifference(saved, walked);
  EXPECT_GT(walkedAway, 10.0) << "the level scrolled on";

  const std::string saveData = session.SaveFolder() + "/savedata.dat";
  const std::vector<uint8_t> savesBefore = test_files::ReadFileBytes(saveData);
  session.HoldKey("F9", 0.2);
  const Picture loaded = session.WaitForScreen(
      "loaded", [&](const Picture& p) { return PictureDifference(saved, p) < walkedAway / 4; }, 10);
  EXPECT_LT(PictureDifference(saved, loaded), walkedAway / 4) << "the saved moment is back";
  PlaySession::Wait(1.0);
  EXPECT_EQ(test_files::ReadFileBytes(saveData), savesBefore) << "loading a state touches no save";

  // The pause menu's "Load State", eighth: slot 1 with its picture, the level's name and the date.
  // Each key goes once the screen has answered the one before, so that none is lost on a busy
  // machine.
  session.HoldKey("Escape", 0.3);
  session.WaitForScreen("pause", [&](const Picture& p) { return PictureDifference(loaded, p) > 5.0; }, 20);
  session.WaitForStillScreen("pause", 20);
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(session.TapAndWaitForChange("Down", 20)) << "Down " << i + 1;
  session.TapKey("Return");
  const Picture slots = session.WaitForScreen(
      "slots", [&](const Picture& p) { return PictureDifference(loaded, p) > 5.0; }, 20);
  EXPECT_GT(PictureDifference(loaded, slots), 5.0) << "the slots' menu is shown";
  // Slot 1 again, from the menu: back in the game at the saved moment.
  session.WaitForStillScreen("slots", 20);
  session.TapKey("Return");
  const Picture fromMenu = session.WaitForScreen(
      "from-menu", [&](const Picture& p) { return PictureDifference(saved, p) < walkedAway / 4; }, 10);
  EXPECT_LT(PictureDifference(saved, fromMenu), walkedAway / 4);

  EXPECT_EQ(session.Terminate(), 0) << session.Output();
  EXPECT_TRUE(session.NewCrashReports().empty());
  EXPECT_EQ(fs::file_size(session.SaveFolder() + "/settings.dat"), 402u);
  EXPECT_TRUE(fs::exists(session.SaveFolder() + "/options.dat"));
}

}  // namespace
