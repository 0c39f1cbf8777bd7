// The pause menu of the installed program, played end to end with the keyboard alone: the game
// stands still under the menu, the video settings, the keyboard map, the manual, the copy of the
// cartridge image through a stand-in folder dialog, and "Quit Game". The screenshots are kept as
// snapshots/play/menus-*.png.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/settings.h"
#include "game/settings_store.h"
#include "tests/io/test_files.h"
#include "tests/play/play_session.h"
#include "tests/play/screen_checks.h"
#include "tests/support/child_process.h"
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

class MenuSession : public ::testing::Test {
 protected:
  explicit MenuSession(std::string name) : session_(std::move(name)) {}

  // Keys tapped over the still menu, each once the program has answered the one before.
  void Tap(const std::string& key, int times = 1) {
    for (int i = 0; i < times; ++i) {
      ++taps_;
      EXPECT_TRUE(session_.TapAndWaitForChange(key)) << key << " (tap " << taps_ << ") changed nothing";
    }
  }
  // Escape, which closes the menu over the game: the game goes on and the settings are saved.
  void CloseMenu() {
    const std::string settingsFile = session_.SaveFolder() + "/settings.dat";
    const auto before = fs::last_write_time(settingsFile);
    session_.TapKey("Escape");
    EXPECT_TRUE(WaitForFileWrittenAfter(settingsFile, before, 30)) << "the settings were not saved";
  }

  // Holds a key until the screen has stopped changing for three seconds (a slider at its end): on
  // a slow machine the menus move a slider as far per frame, not per second.
  void HoldUntilStill(const std::string& key) {
    session_.KeyDown(key);
    Picture last = session_.Screenshot("holding");
    auto quietSince = std::chrono::steady_clock::now();
    const auto deadline = quietSince + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() - quietSince < std::chrono::seconds(3) &&
           std::chrono::steady_clock::now() < deadline) {
      PlaySession::Wait(0.3);
      const Picture now = session_.Screenshot("holding");
      if (now.rgb != last.rgb) quietSince = std::chrono::steady_clock::now();
      last = now;
    }
    session_.KeyUp(key);
    session_.WaitForStillScreen("still", 30);
  }

  // A stand-in zenity first on PATH with the body given; PATH for the program.
  std::string InstallZenity(const std::string& body) {
    const fs::path tools = session_.Folder() / "tools";
    fs::create_directories(tools);
    std::ofstream(tools / "zenity") << "#!/bin/sh\n" << body << "\n";
    fs::permissions(tools / "zenity", fs::perms::owner_all);
    return "PATH=" + tools.string() + ":" + getenv("PATH");
  }

  PlaySession session_;
  int taps_ = 0;
};

class Menus : public MenuSession {
 protected:
  Menus() : MenuSession("menus") {}
};

TEST_F(Menus, PauseMenuWorkedWithTheKeyboardAlone) {
  // Full screen, with a window size of 800 × 600 kept for when it is left.
  vyr::io::FileSystem fileSystem;
  Settings start;
  start.fullscreen = true;
  start.resolution = {800, 600};
  SettingsStore(&fileSystem, session_.SaveFolder()).SaveSettings(start);
  // The folder dialog: a stand-in zenity that notes how it was asked and answers with a folder of
  // the test's.
  const fs::path exportFolder = session_.Folder() / "export";
  fs::create_directories(exportFolder);
  const std::string path = InstallZenity("echo \"$@\" > '" + (session_.Folder() / "zenity-arguments").string() +
                                         "'\necho '" + exportFolder.string() + "'");
  ASSERT_TRUE(session_.Start({path}));
  ASSERT_FALSE(session_.WaitForTitle("Window FPS: ", 60).empty()) << session_.Output();
  const Picture title = session_.WaitForScreen("title", [](const Picture& p) { return WarmPixels(p) > 2000; }, 60);
  ASSERT_GT(WarmPixels(title), 2000) << session_.Output();
  session_.MovePointer(260, 80);

  // Escape: the menu over the game, which stands still, picture and sound.
  const Picture menu = OpenPauseMenu(session_, "settings");
  const std::string pausedTitle = session_.WaitForTitle("Window FPS: ", 1);
  const size_t soundAtPause = session_.RecordedSound().size();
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
  // to "Scanline %", taken, pushed to its end (held until the picture stops changing) and let
  // go. Escape closes the menu and applies.
  Tap("Down", 2);
  Tap("Return");
  session_.Screenshot("video");
  Tap("Return");
  Tap("Down", 3);
  Tap("Return");
  HoldUntilStill("Right");
  Tap("Return");
  session_.Screenshot("video-changed");
  CloseMenu();
  const Settings videoChosen = StoredSettings(session_.SaveFolder());
  EXPECT_FALSE(videoChosen.fullscreen);
  EXPECT_FLOAT_EQ(videoChosen.scanlineAlpha, 1.0f);
  EXPECT_EQ(videoChosen.resolution.width, 800);
  const Picture windowed = session_.WaitForScreen(
      "windowed",
      [](const Picture& p) {
        return Distance(p.Mean(0, 0, 200, 50), {0, 0, 0}) == 0 && p.ColourCount(300, 100, 680, 520) > 16;
      },
      30);
  EXPECT_EQ(Distance(windowed.Mean(0, 0, 200, 50), {0, 0, 0}), 0) << "an 800 × 600 window on a black screen";
  EXPECT_GT(windowed.ColourCount(300, 100, 680, 520), 16u);
  const double windowedContrast = RowContrast(windowed, 400, 80, 200, 560);
  EXPECT_GT(windowedContrast, 3 * fullScreenContrast) << windowedContrast << " " << fullScreenContrast;

  // Start moves from RETURN to SPACE: the pause opens on "Video" again, its highlight where it
  // was left ("Scanline %", just above "Back"); "Keyboard" is fourth in "Settings", "Start"
  // eighth, SPACE four keys after RETURN. SPACE then starts the game.
  OpenPauseMenu(session_, "video-again");
  Tap("Down");
  Tap("Return");
  Tap("Down", 3);
  Tap("Return");
  session_.Screenshot("keyboard");
  Tap("Down", 7);
  Tap("Return");
  Tap("Down", 4);
  Tap("Return");
  session_.Screenshot("keyboard-space");
  CloseMenu();
  EXPECT_EQ(StoredSettings(session_.SaveFolder()).keyboardMap[7], Code(vyr::input::Key::SPACE));
  session_.TapKey("space");
  const Picture level = session_.WaitForScreen(
      "level", [](const Picture& p) { return WarmPixels(p) < 200 && p.ColourCount(300, 100, 680, 520) > 16; }, 60);
  EXPECT_GT(RowContrast(level, 400, 80, 200, 560), 0.0);
  EXPECT_LT(WarmPixels(level), 200) << "the title is gone";
  const std::vector<uint8_t> settingsBeforeQuit = test_files::ReadFileBytes(session_.SaveFolder() + "/settings.dat");

  // "Gamepad", then the manual: two pages. The keyboard menu opens again with "Start" highlighted;
  // its "Back" comes after the three keys of saved states and rewind, the gamepad menu's after the
  // pad's eight buttons and rewind.
  OpenPauseMenu(session_, "keyboard-again");
  Tap("Down", 4);
  Tap("Return");
  Tap("Down", 4);
  Tap("Return");
  session_.Screenshot("gamepad");
  Tap("Down", 9);
  Tap("Return");
  Tap("Return");
  const Picture cover = session_.Screenshot("manual-1");
  Tap("Right");
  Tap("Return");
  const Picture contents = session_.Screenshot("manual-2");
  EXPECT_GT(WarmPixels(cover), 300) << "the cover's golden title";
  EXPECT_GT(PaperPixels(contents), 10000);
  EXPECT_GT(PictureDifference(cover, contents), 5.0);
  Tap("Down");
  Tap("Return");

  // The copy of the cartridge image: "Download Mega Drive ROM", second; the terms agreed to
  // ("Agree" beside "Decline"); the folder from the dialog; the copy, byte for byte.
  Tap("Down");
  const Picture beforeTerms = session_.Screenshot("before-disclaimer");
  Tap("Return");
  session_.Screenshot("disclaimer");
  Tap("Right");
  Tap("Return");
  const fs::path copy = exportFolder / "FARROWDL_MD_1_0.BIN";
  // The outcome's box over the menu: a still screen unlike the menu before the terms.
  WaitForStillScreenUnlike(session_, beforeTerms, "exported", 30);
  EXPECT_EQ(test_files::ReadFileBytes(copy.string()), test_files::ReadFileBytes(FARROWDELL_INSTALLED_IMAGE));
  const std::vector<uint8_t> arguments = test_files::ReadFileBytes((session_.Folder() / "zenity-arguments").string());
  EXPECT_EQ(std::string(arguments.begin(), arguments.end()).find("--file-selection --directory"), 0u);
  Tap("Return");

  // "Quit Game", the last button, wherever the highlight was left: Down until it moves no more.
  // The program ends with status 0 and saves nothing more.
  for (int i = 0; i < 16 && session_.TapAndWaitForChange("Down"); ++i) {
  }
  session_.TapKey("Return");
  const int status = session_.WaitForExit(30);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << session_.Output();
  EXPECT_EQ(test_files::ReadFileBytes(session_.SaveFolder() + "/settings.dat"), settingsBeforeQuit);
  EXPECT_TRUE(session_.NewCrashReports().empty());
}

// A folder dialog that never answers and ignores SIGTERM (hung, or open where the player cannot
// see it) holds nothing: Escape over the game cancels it (the dialog and what it started are
// gone, the menu under it answers keys again and is still open), and SIGTERM to the game ends the
// game, with the dialog killed after a moment.
class FolderDialog : public MenuSession {
 protected:
  FolderDialog() : MenuSession("folder-dialog") {}

  // "Download Mega Drive ROM", reached with the key, its terms agreed to; the dialog's process
  // number once it has started.
  pid_t StartExport(const std::string& pidFile, const std::string& toExport) {
    Tap(toExport);
    Tap("Return");
    Tap("Right");
    Tap("Return");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<uint8_t> pid;
    while ((pid = test_files::ReadFileBytes(pidFile)).empty() && std::chrono::steady_clock::now() < deadline) {
      PlaySession::Wait(0.1);
    }
    return pid.empty() ? -1 : std::stoi(std::string(pid.begin(), pid.end()));
  }

  static bool WaitForGroupGone(pid_t group) {
    for (int i = 0; i < 300 && test_support::ProcessGroupAlive(group); ++i) PlaySession::Wait(0.1);
    return !test_support::ProcessGroupAlive(group);
  }
};

TEST_F(FolderDialog, OneThatNeverAnswersIsCancelledWithEscapeAndDoesNotHoldTheQuit) {
  const std::string pidFile = (session_.Folder() / "dialog-pid").string();
  const std::string path = InstallZenity("trap '' TERM\necho $$ > '" + pidFile + ".new'\nmv '" + pidFile + ".new' '" +
                                         pidFile + "'\nsleep 600 &\nwait");
  ASSERT_TRUE(session_.Start({path}));
  ASSERT_FALSE(session_.WaitForTitle("Window FPS: ", 60).empty()) << session_.Output();
  ASSERT_GT(WarmPixels(session_.WaitForScreen(
                "title", [](const Picture& p) { return WarmPixels(p) > 2000; }, 60)),
            2000);
  session_.MovePointer(260, 80);
  OpenPauseMenu(session_, "settings");

  const pid_t first = StartExport(pidFile, "Down");
  ASSERT_GT(first, 0);
  session_.Screenshot("waiting");
  fs::remove(pidFile);
  Tap("Escape");
  EXPECT_TRUE(WaitForGroupGone(first));
  Tap("Down");  // the highlight moves, from the export to "Video": the menu is there and answers
  session_.Screenshot("cancelled");

  const pid_t second = StartExport(pidFile, "Up");
  ASSERT_GT(second, 0);
  const int status = session_.Terminate();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << session_.Output();
  EXPECT_TRUE(WaitForGroupGone(second));
  EXPECT_TRUE(session_.NewCrashReports().empty());
}

}  // namespace
