// The installed program played end to end, as a player would: on a screen of its own, keys held
// on the keyboard, what the screen shows and what the speakers would play checked, the files it
// keeps checked, ended by SIGTERM as a desktop session ends it.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "cartridge/cartridge_image.h"
#include "console/console.h"
#include "console/vdp/vdp.h"
#include "game/settings.h"
#include "game/settings_store.h"
#include "tests/play/play_session.h"
#include "tests/play/screen_checks.h"
#include "vyr/io/file_system.h"

namespace {

using namespace play_test;
using test_support::Picture;
using test_support::Rgb;

namespace fs = std::filesystem;

// The background picture as the program stretches it over the whole screen: the mean colour of
// the part of it behind a rectangle of the screen.
Rgb BackgroundBehind(const Picture& background, int x, int y, int w, int h) {
  const double sx = static_cast<double>(background.width) / PlaySession::kScreenWidth;
  const double sy = static_cast<double>(background.height) / kHeight;
  return background.Mean(static_cast<int>(x * sx), static_cast<int>(y * sy), static_cast<int>(w * sx),
                         static_cast<int>(h * sy));
}

// The loudest second of the recording, as root-mean-square of the left channel.
double LoudestSecond(const std::vector<int16_t>& sound) {
  double loudest = 0;
  for (size_t start = 0; start + 44100 <= sound.size(); start += 22050) {
    double sum = 0;
    for (size_t i = start; i < start + 44100; ++i) sum += static_cast<double>(sound[i]) * sound[i];
    loudest = std::max(loudest, std::sqrt(sum / 44100));
  }
  return loudest;
}

// The four rates, each with two decimals: the line reads back as it would be written.
bool IsStatisticsLine(const std::string& title) {
  constexpr const char* kFormat = "Window FPS: %.2f :: 68000 FPS: %.2f :: Render FPS: %.2f :: Audio FPS: %.2f";
  float rates[4];
  if (std::sscanf(title.c_str(), "Window FPS: %f :: 68000 FPS: %f :: Render FPS: %f :: Audio FPS: %f", &rates[0],
                  &rates[1], &rates[2], &rates[3]) != 4) {
    return false;
  }
  char written[160];
  std::snprintf(written, sizeof written, kFormat, rates[0], rates[1], rates[2], rates[3]);
  return title == written;
}

bool EndedWithStatusZero(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// The frames of the attract run in which the title may stand on the screen, and how far (mean
// colour distance) the window's picture of one of them may be from the console's own: a screen
// row that falls exactly between two texture rows may take either.
constexpr uint32_t kTitleFrom = 240;
constexpr uint32_t kTitleTo = 2400;
constexpr double kSamePicture = 2.0;

// How far the console picture that a first run's full screen shows is from this picture of the
// console's: at the middle of each console pixel's column and of each of its two texture rows
// (the first darkened by the default scanline strength), the screen against the pixel. Stops
// counting once past `bound`.
double PresentedDistance(const Picture& screen, const ConsolePicture& picture, double bound) {
  const uint32_t alpha = static_cast<uint32_t>(Settings{}.scanlineAlpha * 255.0f);
  constexpr int kRows = 2 * kPictureShownLines;
  constexpr int kSamples = kRows * static_cast<int>(kPictureMaxWidth);
  double sum = 0;
  for (int row = 0; row < kRows; ++row) {
    const int y = (2 * row + 1) * kHeight / (2 * kRows);
    for (int column = 0; column < static_cast<int>(kPictureMaxWidth); ++column) {
      const int x = kPictureLeft + (2 * column + 1) * kPictureWidth / (2 * static_cast<int>(kPictureMaxWidth));
      const uint32_t pixel = picture.pixels[static_cast<size_t>(row / 2) * kPictureMaxWidth + column];
      int expected[3];
      for (int c = 0; c < 3; ++c) {
        const uint32_t value = pixel >> (16 - 8 * c) & 0xFF;
        expected[c] = static_cast<int>(row % 2 == 0 ? (value * (255 - alpha) + 127) / 255 : value);
      }
      sum += Distance(screen.At(x, y), {expected[0], expected[1], expected[2]});
    }
    if (sum / kSamples > bound) return sum / kSamples;
  }
  return sum / kSamples;
}

// The nearest the screen comes to a picture of the attract run's title.
double DistanceToTheTitle(const Picture& screen) {
  const std::unique_ptr<Console> console = consoleCreate(cartridgeImage, kCartridgeImageSize);
  double nearest = 1e9;
  for (uint32_t frame = 1; frame <= kTitleTo; ++frame) {
    consoleRunFrame(*console);
    if (frame >= kTitleFrom) nearest = std::min(nearest, PresentedDistance(screen, vdpPicture(*console), nearest));
  }
  return nearest;
}

// A first run: full screen, the title with its music, a new game started with Return, a walk to
// the right with the arrow key, the pause on Escape and back, then SIGTERM.
TEST(Play, FirstRunFromTheTitleToTheFirstLevelAndOutAgain) {
  PlaySession session("first-run");
  ASSERT_TRUE(session.Start());
  const std::string title = session.WaitForTitle("Window FPS: ", 60);
  EXPECT_TRUE(IsStatisticsLine(title)) << title << "\n" << session.Output();

  // The title screen: the console picture centred over the background picture, with the logo's
  // warm colours in its upper half.
  const Picture background = test_support::LoadPicture(FARROWDELL_BACKGROUND);
  ASSERT_FALSE(background.IsEmpty());
  const Picture titleScreen = session.WaitForScreen("title", [](const Picture& p) { return WarmPixels(p) > 2000; }, 60);
  ASSERT_GT(WarmPixels(titleScreen), 2000) << session.Output();
  for (const int x : {0, kPictureLeft + kPictureWidth + 4}) {
    const int w = kPictureLeft - 4;
    EXPECT_LE(Distance(titleScreen.Mean(x, 0, w, kHeight), BackgroundBehind(background, x, 0, w, kHeight)), 24) << x;
  }
  EXPECT_GT(Distance(titleScreen.Mean(kPictureLeft + 1, 0, 4, 200), titleScreen.Mean(kPictureLeft - 6, 0, 4, 200)), 30);
  EXPECT_GT(titleScreen.ColourCount(kPictureLeft, 0, kPictureWidth, kHeight), 16u);
  // The window shows one of the console's own pictures of its title, placed and scaled.
  EXPECT_LT(DistanceToTheTitle(titleScreen), kSamePicture);

  // NEW GAME, then along the first level: the level scrolls under the walking hero, the arrow
  // key held until it has.
  session.TapKey("Return");
  const Picture levelStart = session.WaitForScreen(
      "level", [&](const Picture& p) { return GroundPixels(p) > 5000 && PictureDifference(titleScreen, p) > 20.0; },
      60);
  EXPECT_GT(levelStart.ColourCount(kPictureLeft, 0, kPictureWidth, kHeight), 16u);
  EXPECT_GT(PictureDifference(titleScreen, levelStart), 20.0);
  session.KeyDown("Right");
  const Picture walked = session.WaitForScreen(
      "walked", [&](const Picture& p) { return PictureDifference(levelStart, p) > 10.0; }, 60);
  session.KeyUp("Right");
  EXPECT_GT(PictureDifference(levelStart, walked), 10.0);

  // Escape pauses: the game stands (its picture still under the menu, the title no longer
  // refreshed); Escape again goes on and saves the settings on the way.
  const fs::path settingsFile = session.SaveFolder() + "/settings.dat";
  const auto savedAt = fs::last_write_time(settingsFile);
  const Picture paused = OpenPauseMenu(session, "paused");
  const std::string pausedTitle = session.WaitForTitle("Window FPS: ", 1);
  EXPECT_GT(paused.ColourCount(kPictureLeft, 0, kPictureWidth, kHeight), 16u);
  PlaySession::Wait(1.5);
  EXPECT_EQ(PictureDifference(paused, session.Screenshot("paused-later")), 0.0);
  EXPECT_EQ(session.WaitForTitle("Window FPS: ", 1), pausedTitle);
  session.TapKey("Escape");
  EXPECT_TRUE(WaitForFileWrittenAfter(settingsFile, savedAt, 30));
  EXPECT_GT(session.Screenshot("resumed").ColourCount(kPictureLeft, 0, kPictureWidth, kHeight), 16u);

  EXPECT_TRUE(EndedWithStatusZero(session.Terminate())) << session.Output();
  EXPECT_TRUE(session.NewCrashReports().empty());
  EXPECT_NE(session.Output().find("F A R R O W D E L L"), std::string::npos);
  EXPECT_EQ(fs::file_size(settingsFile), 402u);
  EXPECT_EQ(fs::file_size(session.SaveFolder() + "/savedata.dat"), 3145u);

  // The title theme and the level theme: loud, and far from a single held value.
  const std::vector<int16_t> sound = session.RecordedSound();
  EXPECT_GT(LoudestSecond(sound), 1000.0);
  EXPECT_GT(std::set<int16_t>(sound.begin(), sound.end()).size(), 1000u);
}

// A later run opens the window the settings of the earlier one describe.
TEST(Play, LaterRunTakesTheStoredSettings) {
  PlaySession session("later-run");
  vyr::io::FileSystem fileSystem;
  Settings settings;
  settings.fullscreen = false;
  settings.resolution = {800, 600};
  SettingsStore(&fileSystem, session.SaveFolder()).SaveSettings(settings);
  ASSERT_TRUE(session.Start());
  ASSERT_FALSE(session.WaitForTitle("Window FPS: ", 60).empty()) << session.Output();
  // An 800 × 600 window centred on the black screen: the screen's corners stay black.
  const Picture screen = session.WaitForScreen(
      "window", [](const Picture& p) { return p.ColourCount(300, 100, 680, 520) > 2; }, 30);
  EXPECT_EQ(Distance(screen.Mean(0, 0, 200, 50), {0, 0, 0}), 0);
  EXPECT_GT(screen.ColourCount(300, 100, 680, 520), 2u);
  EXPECT_TRUE(EndedWithStatusZero(session.Terminate())) << session.Output();
  EXPECT_TRUE(session.NewCrashReports().empty());
}

// Without a desktop session the program says in one line what it needs and ends with status 1.
TEST(Play, WithoutADesktopSessionOneLineAndStatusOne) {
  test_files::TempFolder folder;
  const test_support::CommandResult run =
      test_support::RunCommand({FARROWDELL_PROGRAM}, {"DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME=" + (folder / "data")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "Farrowdell needs a desktop session (X11 or Wayland) to open its window; farrowdell-headless plays the "
            "game without one.\n");
  const fs::path installFolder = fs::path(FARROWDELL_PROGRAM).parent_path();
  for (const auto& entry : fs::directory_iterator(installFolder)) EXPECT_NE(entry.path().extension(), ".dmp");
}

}  // namespace
