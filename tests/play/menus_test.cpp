// The pause menu of the installed program, played end to end with the keyboard alone: the game
// stands still under the menu, the video settings, the keyboard map, the manual, the copy of the
// cartridge image through a stand-in folder dialog, and "Quit Game". The screenshots are kept as
// snapshots/play/menus-*.png.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/settings.h"
#include "game/settings_store.h"
#include "tests/io/test_files.h"
#include "tests/play/play_session.h"
#include "tests/play/screen_checks.h"
#include "vyr/input/input_codes.h"
#include "vyr/io/file_system.h"

namespace {

using namespace play_test;
using test_support::Picture;
using test_support::Rgb;

namespace fs = std::filesystem;

// How strongly neighbouring rows of a part of the screen differ, against its brightness: the
// darkened rows of the scanline overlay make it large.
double RowContrast(const Picture& screen, int x, int y, int w, int h) {
  std::vector<double> rows;
  double total = 0;
  for (int row = y; row < y + h; ++row) {
    const Rgb mean = screen.Mean(x, row, w, 1);
    rows.push_back(mean.r + mean.g + mean.b);
    total += rows.back();
  }
  double contrast = 0;
  for (size_t i = 1; i + 1 < rows.size(); ++i) contrast += std::abs(rows[i] - (rows[i - 1] + rows[i + 1]) / 2);
  return contrast / total;
}

// A page of the manual inside: its paper's light cream fills much of the middle of the screen.
int PaperPixels(const Picture& screen) {
  int paper = 0;
  for (int y = 100; y < 600; y += 2) {
    for (int x = 440; x < 840; x += 2) {
      const Rgb pixel = screen.At(x, y);
      paper += pixel.r > 225 && pixel.g > 215 && pixel.b > 190 && pixel.r > pixel.b;
    }
  }
  return paper;
}

Settings StoredSettings(const std::string& folder) {
  vyr::io::FileSystem fileSystem;
  Settings settings;
  EXPECT_TRUE(SettingsStore(&fileSystem, folder).LoadSettings(settings));
  return settings;
}

class Menus : public ::testing::Test {
 protected:
  // A key pressed briefly: long enough for the program to see it on a busy machine, well short of
  // the time after which the menus repeat a held key.
  void Tap(const std::string& key, int times = 1) {
    for (int i = 0; i < times; ++i) {
      session_.HoldKey(key, 0.2);
      PlaySession::Wait(0.15);
    }
  }

  PlaySession session_{"menus"};
};

TEST_F(Menus, PauseMenuWorkedWithTheKeyboardAlone) {
  // Full screen, with a window size of 800 × 600 kept for when it is left.
  vyr::io::FileSystem fileSystem;
  Settings start;
  start.fullscreen = true;
  start.resolution = {800, 600};
  SettingsStore(&fileSystem, session_.SaveFolder()).SaveSettings(start);
  // The folder dialog: a stand-in zenity first on PATH that notes how it was asked and answers
  // with a folder of the test's.
  const fs::path tools = session_.Folder() / "tools";
  const fs::path exportFolder = session_.Folder() / "export";
  fs::create_directories(tools);
  fs::create_directories(exportFolder);
  std::ofstream(tools / "zenity") << "#!/bin/sh\necho \"$@\" > '" << (session_.Folder() / "zenity-arguments").string()
                                  << "'\necho '" << exportFolder.string() << "'\n";
  fs::permissions(tools / "zenity", fs::perms::owner_all);
  ASSERT_TRUE(session_.Start({"PATH=" + tools.string() + ":" + getenv("PATH")}));
  ASSERT_FALSE(session_.WaitForTitle("Window FPS: ", 15).empty()) << session_.Output();
  const Picture title = session_.WaitForScreen("title", [](const Picture& p) { return WarmPixels(p) > 2000; }, 20);
  ASSERT_GT(WarmPixels(title), 2000) << session_.Output();
  session_.MovePointer(260, 80);

  // Escape: the menu over the game, which stands still, picture and sound.
  Tap("Escape");
  PlaySession::Wait(0.6);
  const std::string pausedTitle = session_.WaitForTitle("Window FPS: ", 1);
  const size_t soundAtPause = session_.RecordedSound().size();
  const Picture menu = session_.Screenshot("settings");
  PlaySession::Wait(1.2);
  const Picture menuLater = session_.Screenshot("settings-later");
  const std::vector<int16_t> soundLater = session_.RecordedSound();
  EXPECT_EQ(PictureDifference(menu, menuLater), 0.0);
  EXPECT_EQ(session_.WaitForTitle("Window FPS: ", 1), pausedTitle);
  ASSERT_GE(soundLater.size(), soundAtPause);
  EXPECT_EQ(std::count(soundLater.begin() + static_cast<ptrdiff_t>(soundAtPause), soundLater.end(), 0),
            static_cast<ptrdiff_t>(soundLater.size() - soundAtPause));
  EXPECT_GT(PictureDifference(title, menu), 1.0) << "the menu in the middle";
  EXPECT_LT(Distance(menu.Mean(kPictureLeft, 0, 200, kHeight), title.Mean(kPictureLeft, 0, 200, kHeight)), 30)
      << "the picture around it";
  const double fullScreenContrast = RowContrast(menu, 200, 20, 200, 600);

  // "Video", third: "Fullscreen" unticked, then past the size list (taking part now) and "VSync"
  // to "Scanline %", taken, pushed to its end and let go. Escape closes the menu and applies.
  Tap("Down", 2);
  Tap("Return");
  PlaySession::Wait(0.3);
  session_.Screenshot("video");
  Tap("Return");
  Tap("Down", 3);
  Tap("Return");
  session_.HoldKey("Right", 3.5);
  Tap("Return");
  session_.Screenshot("video-changed");
  Tap("Escape");
  PlaySession::Wait(1.0);
  const Settings videoChosen = StoredSettings(session_.SaveFolder());
  EXPECT_FALSE(videoChosen.fullscreen);
  EXPECT_FLOAT_EQ(videoChosen.scanlineAlpha, 1.0f);
  EXPECT_EQ(videoChosen.resolution.width, 800);
  const Picture windowed = session_.Screenshot("windowed");
  EXPECT_EQ(Distance(windowed.Mean(0, 0, 200, 50), {0, 0, 0}), 0) << "an 800 × 600 window on a black screen";
  EXPECT_GT(windowed.ColourCount(300, 100, 680, 520), 16u);
  const double windowedContrast = RowContrast(windowed, 400, 80, 200, 560);
  EXPECT_GT(windowedContrast, 3 * fullScreenContrast) << windowedContrast << " " << fullScreenContrast;

  // Start moves from RETURN to SPACE: the pause opens on "Video" again; its "Back" is fifth of
  // the five it can reach, "Keyboard" fourth in "Settings", "Start" eighth, SPACE four keys
  // after RETURN. SPACE then starts the game.
  Tap("Escape");
  Tap("Down", 4);
  Tap("Return");
  Tap("Down", 3);
  Tap("Return");
  PlaySession::Wait(0.3);
  session_.Screenshot("keyboard");
  Tap("Down", 7);
  Tap("Return");
  Tap("Down", 4);
  Tap("Return");
  session_.Screenshot("keyboard-space");
  Tap("Escape");
  PlaySession::Wait(0.5);
  EXPECT_EQ(StoredSettings(session_.SaveFolder()).keyboardMap[7], Code(vyr::input::Key::SPACE));
  session_.HoldKey("space", 0.3);
  PlaySession::Wait(5.0);
  const Picture level = session_.Screenshot("level");
  EXPECT_GT(RowContrast(level, 400, 80, 200, 560), 0.0);
  EXPECT_LT(WarmPixels(level), 200) << "the title is gone";
  const std::vector<uint8_t> settingsBeforeQuit = test_files::ReadFileBytes(session_.SaveFolder() + "/settings.dat");

  // "Gamepad", then the manual: two pages. The keyboard menu's "Back" comes after the pad's
  // eight buttons and the three keys of saved states and rewind, the gamepad menu's after the
  // eight and rewind.
  Tap("Escape");
  Tap("Down", 11);
  Tap("Return");
  Tap("Down", 4);
  Tap("Return");
  PlaySession::Wait(0.3);
  session_.Screenshot("gamepad");
  Tap("Down", 9);
  Tap("Return");
  Tap("Return");
  PlaySession::Wait(0.5);
  const Picture cover = session_.Screenshot("manual-1");
  Tap("Right");
  Tap("Return");
  PlaySession::Wait(0.5);
  const Picture contents = session_.Screenshot("manual-2");
  EXPECT_GT(WarmPixels(cover), 300) << "the cover's golden title";
  EXPECT_GT(PaperPixels(contents), 10000);
  EXPECT_GT(PictureDifference(cover, contents), 5.0);
  Tap("Down");
  Tap("Return");

  // The copy of the cartridge image: "Download Mega Drive ROM", second; the terms agreed to
  // ("Agree" beside "Decline"); the folder from the dialog; the copy, byte for byte.
  Tap("Down");
  Tap("Return");
  PlaySession::Wait(0.3);
  session_.Screenshot("disclaimer");
  Tap("Right");
  Tap("Return");
  const fs::path copy = exportFolder / "FARROWDL_MD_1_0.BIN";
  for (int i = 0; i < 50 && !fs::exists(copy); ++i) PlaySession::Wait(0.1);
  PlaySession::Wait(0.5);
  session_.Screenshot("exported");
  EXPECT_EQ(test_files::ReadFileBytes(copy.string()), test_files::ReadFileBytes(FARROWDELL_INSTALLED_IMAGE));
  const std::vector<uint8_t> arguments = test_files::ReadFileBytes((session_.Folder() / "zenity-arguments").string());
  EXPECT_EQ(std::string(arguments.begin(), arguments.end()).find("--file-selection --directory"), 0u);
  Tap("Return");

  // "Quit Game", the last button: the program ends with status 0 and saves nothing more.
  Tap("Down", 12);
  Tap("Return");
  const int status = session_.WaitForExit(10);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << session_.Output();
  EXPECT_EQ(test_files::ReadFileBytes(session_.SaveFolder() + "/settings.dat"), settingsBeforeQuit);
  EXPECT_TRUE(session_.NewCrashReports().empty());
}

}  // namespace
