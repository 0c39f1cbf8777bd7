// The application's start-up and video settings on a desktop: the first run, a refused switch to
// full screen, the background picture, the crash report of the last run, quitting.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/farrowdell.h"
#include "app/state_game.h"
#include "tests/app/desktop_child.h"
#include "tests/io/test_files.h"
#include "vyr/debug/crash_folder.h"

namespace {

class Application : public app_test::OnDesktop {
 protected:
  void SetUp() override { setenv("XDG_DATA_HOME", saves_.Path().c_str(), 1); }
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }

  Settings StoredSettings() const {
    vyr::io::FileSystem fileSystem;
    Settings settings;
    settings.fullscreen = false;
    settings.displayIdx = -1;
    EXPECT_TRUE(SettingsStore(&fileSystem).LoadSettings(settings));
    return settings;
  }

  // The notice in the game's message box, on one line.
  static std::string ShownNotice(Farrowdell& application) {
    std::string text = application.GetGameState().GetShownNotice();
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
  }

  test_files::TempFolder saves_;
};

// With no settings file the window goes full screen at the size of display 0, and the settings
// that say so are on disk at once.
TEST_F(Application, FirstRunIsFullScreenAtTheDesktopSizeAndWritesTheSettings) {
  InChild([this] {
    Farrowdell application;
    ASSERT_TRUE(application.Initialise());
    EXPECT_TRUE(application.GetWindow().IsFullscreen());
    EXPECT_EQ(application.GetWindow().GetClientWidth(), 1024);
    EXPECT_EQ(application.GetWindow().GetClientHeight(), 768);
    EXPECT_EQ(application.GetViewport().GetWidth(), 1024);
    EXPECT_EQ(std::filesystem::file_size(saves_ / "farrowdell/settings.dat"), 402u);
    const Settings stored = StoredSettings();
    EXPECT_TRUE(stored.fullscreen);
    EXPECT_EQ(stored.displayIdx, 0);
    EXPECT_EQ(stored.resolution.width, 1024);
    EXPECT_EQ(stored.resolution.height, 768);
    EXPECT_EQ(std::filesystem::file_size(saves_ / "farrowdell/savedata.dat"), 3145u);
    application.Shutdown();
  });
}

// Full screen on a display that is not there is refused: a framed 640 × 448 window instead, with
// everything sized by the window following it, and the settings still saved as asked.
TEST_F(Application, RefusedFullScreenLeavesA640By448WindowAndStillSaves) {
  InChild([this] {
    vyr::io::FileSystem fileSystem;
    Settings asked;
    asked.fullscreen = true;
    asked.displayIdx = 3;
    asked.scanlineAlpha = 0.4f;
    SettingsStore(&fileSystem).SaveSettings(asked);

    Farrowdell application;
    ASSERT_TRUE(application.Initialise());
    EXPECT_FALSE(application.GetWindow().IsFullscreen());
    EXPECT_EQ(application.GetWindow().GetClientWidth(), 640);
    EXPECT_EQ(application.GetWindow().GetClientHeight(), 448);
    EXPECT_EQ(application.GetViewport().GetWidth(), 640);
    EXPECT_EQ(application.GetViewport().GetHeight(), 448);
    application.Render();
    const Settings stored = StoredSettings();
    EXPECT_TRUE(stored.fullscreen);
    EXPECT_EQ(stored.displayIdx, 3);
    EXPECT_FLOAT_EQ(stored.scanlineAlpha, 0.4f);
    EXPECT_EQ(ShownNotice(application),
              "The system refused to show the game full screen on display 3; it runs in a window of 640 x 448. The "
              "video settings in the pause menu choose another display or a window.");
    application.Shutdown();
  });
}

// A window size no display could show is a damaged file: the default size, the file kept aside.
// One this display cannot show is fitted to it, in the settings too. The player is told either way.
TEST_F(Application, WindowSizesTheDisplayCannotShowAreReplacedAndSaid) {
  struct Case {
    Settings::Resolution asked;
    Settings::Resolution window;
    bool keptAside;
    const char* said;
  };
  const Case cases[] = {
      {{0, 0}, {800, 600}, true, "is damaged: the game uses the defaults for the window size"},
      {{-5, 600}, {800, 600}, true, "is damaged: the game uses the defaults for the window size"},
      {{32767, 32767}, {800, 600}, true, "is damaged: the game uses the defaults for the window size"},
      {{5000, 600}, {1024, 600}, false,
       "The window size in the settings, 5000 x 600, is larger than the display (1024 x 768); the game uses a window "
       "of 1024 x 600."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked.width);
    InChild([this, c] {
      std::filesystem::remove_all(saves_ / "farrowdell");
      vyr::io::FileSystem fileSystem;
      Settings asked;
      asked.fullscreen = false;
      asked.resolution = c.asked;
      SettingsStore(&fileSystem).SaveSettings(asked);

      Farrowdell application;
      ASSERT_TRUE(application.Initialise());
      EXPECT_FALSE(application.GetWindow().IsFullscreen());
      EXPECT_EQ(application.GetWindow().GetClientWidth(), c.window.width);
      EXPECT_EQ(application.GetWindow().GetClientHeight(), c.window.height);
      EXPECT_EQ(application.GetViewport().GetWidth(), c.window.width);
      application.Render();
      EXPECT_NE(ShownNotice(application).find(c.said), std::string::npos) << ShownNotice(application);
      EXPECT_EQ(StoredSettings().resolution, c.window);
      bool kept = false;
      for (const auto& entry : std::filesystem::directory_iterator(saves_ / "farrowdell")) {
        kept = kept || entry.path().filename().string().starts_with("settings.dat.damaged-");
      }
      EXPECT_EQ(kept, c.keptAside);
      application.Shutdown();
    });
  }
}

// A second program on the save folder is told in the game, plays on and writes nothing.
TEST_F(Application, ASecondProgramOnTheSaveFolderSaysSoAndWritesNothing) {
  vyr::io::FileSystem fileSystem;
  SettingsStore holder(&fileSystem);
  ASSERT_EQ(holder.TakeSaveFolder(), SettingsStore::FolderTaken::Held);
  InChild([this] {
    Farrowdell application;
    ASSERT_TRUE(application.Initialise());
    EXPECT_EQ(ShownNotice(application).find("Another Farrowdell is running with the save folder " + saves_ /
                                            "farrowdell. This one does not save"),
              0u)
        << ShownNotice(application);
    application.ApplyVideoSettings();
    application.Shutdown();
  });
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(saves_ / "farrowdell"),
                          std::filesystem::directory_iterator()),
            1) << [this] {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(saves_ / "farrowdell")) names += entry.path().filename().string() + " ";
    return names;
  }();  // the lock file alone
}

// The picture behind the console comes from the install folder; without it the program runs on
// with the cleared black background and says nothing more than the texture's own log line.
TEST_F(Application, BackgroundPictureFromTheInstallFolderOrNone) {
  for (const bool inInstallFolder : {true, false}) {
    InChild([inInstallFolder] {
      if (inInstallFolder) {
        ASSERT_EQ(chdir(FARROWDELL_INSTALL_DIR), 0);
      }
      Farrowdell application;
      ASSERT_TRUE(application.Initialise());
      EXPECT_EQ(application.HasBackground(), inInstallFolder);
      application.Render();
      application.Shutdown();
    });
  }
}

// A crash report that an earlier run left is told of once, in a notice and on standard output.
TEST_F(Application, CrashReportOfTheLastRunIsToldOfOnce) {
  test_files::TempFolder state;
  const std::filesystem::path reports = state.Path() / "farrowdell/crashes";
  const std::string report = (reports / vyr::debug::CrashReportName(vyr::debug::ProgramName(), 1772442303)).string();
  std::filesystem::create_directories(reports);
  std::ofstream(report) << "Crash report of ...";
  vyr::debug::NoteUnannouncedCrashReport(reports.string(), vyr::debug::ProgramName(), report);

  setenv("XDG_STATE_HOME", state.Path().c_str(), 1);
  const test_support::ChildResult child = test_support::RunInChild([&report] {
    Farrowdell application;
    if (!application.Initialise()) _exit(2);
    // The box shortens a long path in its middle; the report's own name stays whole.
    const std::string name = std::filesystem::path(report).filename().string();
    if (application.GetGameState().GetShownNotice().find(name) == std::string::npos) _exit(3);
    application.Shutdown();
    if (!vyr::debug::TakeUnannouncedCrashReports().empty()) _exit(4);
  });
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(child.status, 0) << child.output;
  EXPECT_NE(child.output.find("Farrowdell crashed when it last ran. Please include its crash report when you report "
                              "the problem: " + report + "\n"),
            std::string::npos)
      << child.output;
}

// A quit message (a window close, or SIGINT or SIGTERM through SDL) ends the loop after that
// iteration's state update; shutting down with the emulation running stops its threads first.
TEST_F(Application, QuitMessageEndsTheLoopAndShutdownStopsTheEmulation) {
  InChild([] {
    Farrowdell application;
    ASSERT_TRUE(application.Initialise());
    EXPECT_TRUE(app_test::WaitUntil([&] { return application.GetGameState().GetEmulator().GetFramesProduced() > 3; },
                                    [&] {
                                      application.Update(0.1f);
                                      application.Render();
                                    }));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(application.Update(0.016f));
    application.Shutdown();
  });
}

}  // namespace
