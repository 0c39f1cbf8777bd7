// The pause menu in the running application on the suite's X server, worked with keys held by
// xdotool: leaving it applies and saves the settings, "Quit Game" ends the program without, the
// submenu left open comes back at the next pause; the store's notices reach the player in a
// message box while the game waits.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/farrowdell.h"
#include "app/state_game.h"
#include "app/state_pause.h"
#include "tests/app/desktop_child.h"
#include "tests/io/test_files.h"

namespace {

namespace fs = std::filesystem;

class PauseMenu : public app_test::OnDesktop {
 protected:
  void SetUp() override { setenv("XDG_DATA_HOME", saves_.Path().c_str(), 1); }
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }

  std::string SettingsFile() const { return saves_ / "farrowdell/settings.dat"; }

  test_files::TempFolder saves_;
};

// The application with its data files, its loop run by hand, keys held on the X server.
struct Running {
  Running() {
    EXPECT_EQ(chdir(FARROWDELL_INSTALL_DIR), 0);
    EXPECT_TRUE(application.Initialise());
  }
  ~Running() { application.Shutdown(); }

  // One main-loop iteration; false once the program would end. After that only the desktop's
  // messages are taken in, so that the keys held still reach SDL's key state.
  bool Step(float deltaTime = 0.016f) {
    if (!running) {
      SDL_PumpEvents();
      return false;
    }
    running = application.Update(deltaTime);
    if (running) application.Render();
    return running;
  }
  void Hold(const std::string& key, double seconds = 0.15) { app_test::HoldKey(key, seconds, [this] { Step(); }); }
  bool Paused() { return application.GetPauseState().GetGUI().IsEnabled(); }
  // Past the start delay, with the window focused for the keys.
  void StartEmulation() {
    EXPECT_TRUE(app_test::WaitUntil([this] { return application.GetGameState().IsEmulationStarted(); },
                                    [this] { Step(0.1f); }));
    EXPECT_TRUE(app_test::WaitUntil([this] { return application.GetWindow().IsActive(); }, [this] { Step(); }));
  }

  Farrowdell application;
  bool running = true;
};

// Escape opens the menu over the game, which stops; in "Video", Return unticks "Fullscreen"; Escape
// closes the whole menu from the submenu, applies the change and saves it; the next pause opens
// on "Video" again.
TEST_F(PauseMenu, LeavingAppliesAndSavesAndTheSubmenuComesBack) {
  InChild([this] {
    Running game;
    game.StartEmulation();
    ASSERT_TRUE(game.application.GetWindow().IsFullscreen());
    game.Hold("Escape");
    ASSERT_TRUE(game.Paused());
    const int32_t frames = game.application.GetGameState().GetEmulator().GetFramesProduced();
    game.Hold("Down");
    game.Hold("Down");
    game.Hold("Return");
    game.Hold("Return");
    EXPECT_FALSE(game.application.GetSettings().fullscreen);
    EXPECT_TRUE(game.application.GetWindow().IsFullscreen()) << "nothing changes before the menu closes";
    EXPECT_EQ(game.application.GetGameState().GetEmulator().GetFramesProduced(), frames);

    game.Hold("Escape");
    EXPECT_FALSE(game.Paused());
    EXPECT_FALSE(game.application.GetWindow().IsFullscreen());
    vyr::io::FileSystem fileSystem;
    Settings stored;
    ASSERT_TRUE(SettingsStore(&fileSystem).LoadSettings(stored));
    EXPECT_FALSE(stored.fullscreen);

    game.Hold("Escape");
    ASSERT_TRUE(game.Paused());
    EXPECT_EQ(game.application.GetPauseState().GetGUI().GetWindowStack().back()->GetTitle(), "Video");
  });
}

// Changes made since the menu opened are dropped with "Quit Game", the last of its buttons.
TEST_F(PauseMenu, QuitGameEndsWithoutSaving) {
  InChild([this] {
    Running game;
    game.StartEmulation();
    const std::vector<uint8_t> saved = test_files::ReadFileBytes(SettingsFile());
    game.Hold("Escape");
    ASSERT_TRUE(game.Paused());
    game.application.GetSettings().vsync = !game.application.GetSettings().vsync;
    game.application.GetSettings().keyboardMap[7] = Code(vyr::input::Key::SPACE);
    for (int i = 0; i < 9; ++i) game.Hold("Down");
    game.Hold("Return");
    EXPECT_FALSE(game.running);
    EXPECT_EQ(test_files::ReadFileBytes(SettingsFile()), saved);
  });
}

// A settings file that cannot be read becomes a notice in a message box: the game waits until the
// player has closed it with Return, and that Return does not reach the console as Start.
TEST_F(PauseMenu, StoreNoticeReachesAMessageBoxAndTheGameWaitsForIt) {
  InChild([this] {
    fs::create_directories(SettingsFile());
    Running game;
    StateGame& state = game.application.GetGameState();
    EXPECT_NE(state.GetShownNotice().find("Could not read the settings file"), std::string::npos)
        << state.GetShownNotice();
    game.StartEmulation();
    for (int i = 0; i < 20; ++i) game.Step();
    EXPECT_EQ(state.GetEmulator().GetFramesProduced(), 0);
    game.Hold("Escape");
    EXPECT_FALSE(game.Paused()) << "the notice holds Escape";
    game.Hold("Return");
    EXPECT_EQ(state.GetShownNotice(), "");
    EXPECT_TRUE(app_test::WaitUntil([&] { return state.GetEmulator().GetFramesProduced() > 3; }, [&] { game.Step(); }));
  });
}

}  // namespace
