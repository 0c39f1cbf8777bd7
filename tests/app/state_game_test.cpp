// The game state between the player's devices and the console: the start delay, the controller
// state from both maps and the stick, the title line, focus, and the pause. The emulation runs on
// a clock the test moves, which stays still unless a test steps it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "app/state_game.h"
#include "cartridge/cartridge_image.h"
#include "console/snapshot.h"
#include "game/moment_names.h"
#include "tests/app/desktop_child.h"
#include "tests/console/stepped_clock.h"
#include "tests/io/test_files.h"
#include "vyr/gamekit/state_manager.h"
#include "vyr/input/gamepad.h"
#include "vyr/input/keyboard.h"
#include "vyr/input/mouse.h"
#include "vyr/io/file_system.h"
#include "vyr/render/renderer_opengl.h"
#include "vyr/render/window_sdl.h"

namespace {

using vyr::input::Key;

using KeyState = std::vector<uint8_t>;

KeyState Holding(std::initializer_list<SDL_Scancode> scancodes) {
  KeyState state(SDL_NUM_SCANCODES, 0);
  for (SDL_Scancode scancode : scancodes) state[scancode] = 1;
  return state;
}

// Stands in for the pause menu: records that it was pushed and updated.
struct PauseProbe : vyr::gamekit::State {
  PauseProbe() : State(nullptr, nullptr) {}
  void Initialise() override { ++pushes; }
  void Shutdown() override {}
  void Pause() override {}
  void Resume() override {}
  bool Update(float, vyr::input::Keyboard&, vyr::input::Mouse&, vyr::input::Gamepad&) override {
    ++updates;
    return true;
  }
  void Render(vyr::render::Renderer&, vyr::render::Camera&, vyr::render::Viewport&) override {}
  int pushes = 0;
  int updates = 0;
};

// The game state pushed on a stack as the application does, on a window with the focus.
struct Game {
  Game() {
    settingsStore.TakeSaveFolder();
    manager.PushState(&state);
    app_test::WaitUntil([&] { return window.IsActive(); }, [&] { window.PumpMessages(); });
  }

  // One main-loop update with these keys held.
  bool Update(float deltaTime, const KeyState& keys = Holding({})) {
    window.PumpMessages();
    keyboard.Update(keys.data());
    gamepad.Update();
    return manager.Update(deltaTime, keyboard, mouse, gamepad);
  }

  // Past the start delay: the emulator thread runs from here.
  void Start() {
    Update(0.6f);
    ASSERT_TRUE(state.IsEmulationStarted());
  }

  std::string Title() { return SDL_GetWindowTitle(static_cast<SDL_Window*>(window.GetWindowHandle())); }

  // The controller state the console is handed as its next frame starts.
  uint16_t Controller() {
    const ConsoleHost& host = state.GetConsole().host;
    return host.controller(host.context);
  }

  test_files::TempFolder saves;
  vyr::io::FileSystem fileSystem;
  SettingsStore settingsStore{&fileSystem, saves.Path().string()};
  Settings settings;
  vyr::render::WindowSDL window{"FARROWDELL", 640, 448, false};
  vyr::render::RendererOpenGL renderer{window.GetDeviceContext()};
  vyr::input::Keyboard keyboard;
  vyr::input::Mouse mouse;
  vyr::input::Gamepad gamepad;
  vyr::gamekit::StateManager manager;
  PauseProbe pause;
  console_test::SteppedClock clock;
  StateGame state{&manager, nullptr, &settings, settingsStore, 640, 448, &window, &pause, &clock};
  console_test::SteppedClock::ReleaseOnExit release{clock};
};

class GameState : public app_test::OnDesktop {};

// Before half a second of updates has passed, the console gets no controller state, no save
// request is looked at and the title stays; the update that passes it starts the emulation.
TEST_F(GameState, NothingReachesTheConsoleBeforeTheStartDelay) {
  InChild([] {
    Game game;
    const KeyState right = Holding({SDL_SCANCODE_RIGHT});
    game.Update(0.0f, right);
    game.Update(0.25f, right);
    game.Update(0.25f, right);
    EXPECT_FALSE(game.state.IsEmulationStarted());
    game.Update(0.01f, right);
    EXPECT_TRUE(game.state.IsEmulationStarted());
    EXPECT_EQ(game.Controller(), 0);
    EXPECT_EQ(game.Title(), "FARROWDELL");
    game.Update(0.01f, right);
    EXPECT_EQ(game.Controller(), 0x0800);
  });
}

// The key held at an update is in the console's controller state when that update returns: no
// frame of delay on the way. Keys of both maps, gamepad buttons and the stick all count.
TEST_F(GameState, ControllerStateFromBothMapsAndTheStickInTheSameUpdate) {
  InChild([] {
    Game game;
    const int device =
        SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    SDL_Joystick* pad = SDL_JoystickOpen(device);
    game.settings.keyboardMap[7] = Code(Key::SPACE);  // Start moved from Return to Space
    game.Start();
    const struct {
      const char* what;
      KeyState keys;
      std::vector<int> buttons;
      int16_t stickX, stickY;  // SDL's axes: y grows downwards
      uint16_t expected;
    } cases[] = {
        {"RIGHT", Holding({SDL_SCANCODE_RIGHT}), {}, 0, 0, 0x0800},
        {"A, S, D: A, B, C", Holding({SDL_SCANCODE_A, SDL_SCANCODE_S, SDL_SCANCODE_D}), {}, 0, 0, 0x3010},
        {"SPACE as Start", Holding({SDL_SCANCODE_SPACE}), {}, 0, 0, 0x0020},
        {"RETURN no longer Start", Holding({SDL_SCANCODE_RETURN}), {}, 0, 0, 0},
        {"LEFT and the stick right", Holding({SDL_SCANCODE_LEFT}), {}, 32767, 0, 0x0C00},
        {"d-pad up", Holding({}), {SDL_CONTROLLER_BUTTON_DPAD_UP}, 0, 0, 0x0101},
        {"pad X is A", Holding({}), {SDL_CONTROLLER_BUTTON_X}, 0, 0, 0x0010},
        {"stick up-left", Holding({}), {}, -16384, -16384, 0x0501},
        {"stick down in the dead zone", Holding({}), {}, 0, 6000, 0},
        {"stick down", Holding({}), {}, 0, 16384, 0x0202},
    };
    for (const auto& c : cases) {
      for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) SDL_JoystickSetVirtualButton(pad, button, 0);
      for (int button : c.buttons) SDL_JoystickSetVirtualButton(pad, button, 1);
      SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, c.stickX);
      SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, c.stickY);
      game.Update(0.016f, c.keys);
      EXPECT_EQ(game.Controller(), c.expected) << c.what;
    }
  });
}

// A key tapped on the desktop and let go before the next update (a slow frame) still reaches the
// console, for one update: the key state read then says nothing is held.
TEST_F(GameState, AKeyTappedBetweenTwoUpdatesReachesTheConsole) {
  InChild([] {
    Game game;
    game.Start();
    game.Update(0.016f);
    ASSERT_EQ(game.Controller(), 0);
    ASSERT_EQ(test_support::RunCommand({"xdotool", "key", "Right"}).status, 0);
    EXPECT_TRUE(app_test::WaitUntil([&] { return game.Controller() == 0x0800; }, [&] { game.Update(0.016f); }));
    game.Update(0.016f);
    EXPECT_EQ(game.Controller(), 0);
  });
}

// The title shows the four rates, refreshed on the 1st, 31st, 61st ... update after the start.
TEST_F(GameState, TitleLineIsRefreshedEveryThirtyUpdates) {
  InChild([] {
    Game game;
    game.Start();
    std::vector<int> refreshes;
    std::string title;
    for (int update = 1; update <= 70; ++update) {
      game.window.SetTitle("-");
      game.Update(0.016f);
      if (game.Title() == "-") continue;
      refreshes.push_back(update);
      title = game.Title();
    }
    EXPECT_EQ(refreshes, (std::vector<int>{1, 31, 61}));
    EXPECT_EQ(title, "Window FPS: 0.00 :: 68000 FPS: 0.00 :: Render FPS: 0.00 :: Audio FPS: 0.00");
  });
}

// Escape or the gamepad's Back opens the pause (pushed on the stack, emulation paused); while
// another window has the focus the console sees no button and Escape opens nothing.
TEST_F(GameState, PauseOnEscapeOrBackOnlyWhileTheWindowHasTheFocus) {
  InChild([] {
    Game game;
    game.Start();
    SDL_Window* other = SDL_CreateWindow("other", 0, 0, 100, 100, 0);
    app_test::WaitUntil([&] { return !game.window.IsActive(); },
                        [&] {
                          SDL_RaiseWindow(other);
                          SDL_SetWindowInputFocus(other);
                          game.window.PumpMessages();
                        });
    ASSERT_FALSE(game.window.IsActive());
    game.Update(0.016f, Holding({SDL_SCANCODE_RIGHT, SDL_SCANCODE_ESCAPE}));
    EXPECT_EQ(game.Controller(), 0);
    EXPECT_EQ(game.pause.pushes, 0);

    SDL_DestroyWindow(other);
    ASSERT_TRUE(app_test::WaitUntil([&] { return game.window.IsActive(); },
                                    [&] {
                                      SDL_SetWindowInputFocus(static_cast<SDL_Window*>(game.window.GetWindowHandle()));
                                      game.window.PumpMessages();
                                    }));
    game.Update(0.016f, Holding({}));
    game.Update(0.016f, Holding({SDL_SCANCODE_ESCAPE}));
    EXPECT_EQ(game.pause.pushes, 1);
    game.Update(0.016f, Holding({}));
    EXPECT_EQ(game.pause.updates, 1);
    game.manager.PopState();

    const int device =
        SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    SDL_Joystick* pad = SDL_JoystickOpen(device);
    game.Update(0.016f);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_BACK, 1);
    game.Update(0.016f);
    EXPECT_EQ(game.pause.pushes, 2);
  });
}

// A notice fits its box however long the path in it: lines of at most 72 columns, a path too
// long for one shortened in its middle, its beginning and its file name kept.
TEST_F(GameState, ANoticeWithAPathLongerThanALineFitsItsBox) {
  InChild([] {
    Game game;
    const std::string path = "/home/player/" + std::string(5000, 'd') + "/farrowdell/settings.dat";
    game.state.ShowNotice("Could not save the settings to " + path + ": File name too long.");
    const std::string shown = game.state.GetShownNotice();
    size_t longest = 0;
    for (size_t start = 0; start <= shown.size();) {
      const size_t end = std::min(shown.find('\n', start), shown.size());
      longest = std::max(longest, end - start);
      start = end + 1;
    }
    EXPECT_LE(longest, 72u) << shown;
    EXPECT_NE(shown.find("\n/home/player/ddd"), std::string::npos) << shown;
    EXPECT_NE(shown.find("ddd...ddd"), std::string::npos) << shown;
    EXPECT_NE(shown.find("ddd/farrowdell/settings.dat:\n"), std::string::npos) << shown;
  });
}

// Frames as the emulation threads make them on the stepped clock, an update of the game state
// with the keys held before each.
void PlayFrames(Game& game, int frames, const KeyState& keys = Holding({})) {
  for (int frame = 0; frame < frames; ++frame) {
    game.Update(0.016f, keys);
    game.clock.Advance(EmulatorThread::kFramePeriod * 1.01);
    console_test::SettleAfterStep(game.clock);
  }
}

std::vector<uint8_t> Snapshot(Game& game) {
  std::lock_guard frame(game.state.GetEmulator().GetFrameLock());
  std::lock_guard sound(game.state.GetEmulator().GetSoundLock());
  std::vector<uint8_t> bytes;
  consoleSave(game.state.GetConsole(), bytes);
  return bytes;
}

SavedState StateInFile(const std::string& path) {
  const std::vector<uint8_t> bytes = test_files::ReadFileBytes(path);
  SavedState state;
  std::string error;
  EXPECT_TRUE(stateDecode(bytes.data(), bytes.size(), state, error)) << path << ": " << error;
  return state;
}

// Four slots saved at four moments, F5 and F9 on the slot used last, loaded back in another
// order: each load puts the console back at its moment exactly, and savedata.dat is never touched.
TEST_F(GameState, SavedStatesGoBackToTheirMomentsInAnyOrderAndLeaveTheSavesAlone) {
  InChild([] {
    Game game;
    game.Start();
    game.clock.Step();
    PlayFrames(game, 30);
    const std::string saveData = game.settingsStore.GetSaveDataPath();
    const std::vector<uint8_t> savesBefore = test_files::ReadFileBytes(saveData);
    ASSERT_FALSE(savesBefore.empty());
    std::vector<std::vector<uint8_t>> moments;
    for (int32_t slot = 0; slot < StateSlots::kCount; ++slot) {
      PlayFrames(game, 20);
      std::string error;
      if (slot < 3) {
        ASSERT_TRUE(game.state.SaveState(slot, error)) << error;
      } else {
        game.Update(0.016f, Holding({SDL_SCANCODE_F5}));  // the quick key: the slot used last, 3 below
      }
      moments.push_back(Snapshot(game));
    }
    game.Update(0.016f);
    std::string error;
    ASSERT_TRUE(game.state.SaveState(3, error)) << error;  // back to slot 3: F5 saved to slot 2
    moments[2] = moments[3];
    moments[3] = Snapshot(game);
    for (int32_t slot = 0; slot < StateSlots::kCount; ++slot) {
      const SavedState state = StateInFile(game.state.GetStateSlots().GetPath(slot));
      EXPECT_EQ(state.snapshot, moments[slot]) << "slot " << slot + 1;
      EXPECT_EQ(DescribeMoment(state.scene, state.level), "Power-on") << "the game has not shown its title yet";
      EXPECT_GT(state.savedAt, 0u);
    }
    PlayFrames(game, 10);
    game.Update(0.016f, Holding({SDL_SCANCODE_F9}));  // the slot used last: 4
    EXPECT_EQ(Snapshot(game), moments[3]);
    for (int32_t slot : {1, 0, 2}) {
      PlayFrames(game, 10);
      ASSERT_TRUE(game.state.LoadState(slot, error)) << error;
      EXPECT_EQ(Snapshot(game), moments[slot]) << "slot " << slot + 1;
    }
    PlayFrames(game, 10);
    EXPECT_EQ(test_files::ReadFileBytes(saveData), savesBefore);
    EXPECT_EQ(game.state.GetShownNotice(), "");
  });
}

// Every kind of bad state and every slot that cannot be written is refused with a sentence
// saying so: the console, the slot's file and the game's saves stay as they were, and the game
// runs on.
TEST_F(GameState, BadStatesAndUnusableSlotsAreRefusedAndTheGameRunsOn) {
  InChild([] {
    Game game;
    game.Start();
    game.clock.Step();
    PlayFrames(game, 30);
    std::string error;
    ASSERT_TRUE(game.state.SaveState(0, error)) << error;
    const StateSlots& slots = game.state.GetStateSlots();
    const std::vector<uint8_t> good = test_files::ReadFileBytes(slots.GetPath(0));

    std::vector<uint8_t> image(cartridgeImage, cartridgeImage + kCartridgeImageSize);
    image[0x2000] ^= 1;
    const std::unique_ptr<Console> other = consoleCreate(image.data(), static_cast<uint32_t>(image.size()));
    SavedState foreign = StateInFile(slots.GetPath(0));
    consoleSave(*other, foreign.snapshot);
    SavedState otherFormat = StateInFile(slots.GetPath(0));
    otherFormat.snapshot[8] = static_cast<uint8_t>(kSnapshotFormat + 1);
    std::vector<uint8_t> foreignBytes;
    std::vector<uint8_t> otherFormatBytes;
    stateEncode(foreign, foreignBytes);
    stateEncode(otherFormat, otherFormatBytes);
    std::vector<uint8_t> damaged = good;
    damaged[good.size() / 2] ^= 0x40;
    const struct {
      const char* name;
      std::vector<uint8_t> bytes;
      const char* says;
    } loads[] = {
        {"damaged", damaged, "do not match their fingerprint"},
        {"cut short", {good.begin(), good.begin() + 5000}, "damaged"},
        {"another cartridge", foreignBytes, "snapshot of another cartridge"},
        {"another console format", otherFormatBytes, "snapshot of format 2"},
    };
    const std::vector<uint8_t> before = Snapshot(game);
    const std::string slot2 = slots.GetPath(1);
    for (const auto& bad : loads) {
      test_files::WriteFileBytes(slot2, bad.bytes);
      EXPECT_FALSE(game.state.LoadState(1, error)) << bad.name;
      EXPECT_NE(error.find("slot 2"), std::string::npos) << error;
      EXPECT_NE(error.find(bad.says), std::string::npos) << bad.name << ": " << error;
      EXPECT_EQ(Snapshot(game), before) << bad.name;
      EXPECT_EQ(test_files::ReadFileBytes(slot2), bad.bytes) << bad.name;
    }
    EXPECT_FALSE(game.state.LoadState(2, error));
    EXPECT_NE(error.find("nothing is saved there"), std::string::npos) << error;

    // A disk too full for the state (a file size limit stands in for it, as it does for root), a
    // link in a slot's place, a link in the folder's place.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit unlimited = limit;
    limit.rlim_cur = 64 << 10;
    setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_FALSE(game.state.SaveState(1, error));
    setrlimit(RLIMIT_FSIZE, &unlimited);
    EXPECT_NE(error.find("could not be saved in slot 2"), std::string::npos) << error;
    EXPECT_EQ(test_files::ReadFileBytes(slot2), loads[3].bytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(slot2).parent_path()),
                            std::filesystem::directory_iterator()),
              2)
        << "no part of the state is left beside the slots";
    const std::string elsewhere = game.saves / "elsewhere.state";
    std::filesystem::create_symlink(elsewhere, slots.GetPath(2));
    EXPECT_FALSE(game.state.SaveState(2, error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(elsewhere));
    const std::string folder = std::filesystem::path(slots.GetPath(0)).parent_path().string();
    std::filesystem::rename(folder, game.saves / "moved");
    std::filesystem::create_directory_symlink(game.saves / "moved", folder);
    EXPECT_FALSE(game.state.SaveState(0, error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    EXPECT_EQ(test_files::ReadFileBytes(game.saves / "moved/slot1.state"), good);

    // The quick key's failure is a notice; the game goes on once it is closed.
    game.Update(0.016f, Holding({SDL_SCANCODE_F5}));
    EXPECT_NE(game.state.GetShownNotice().find("could not be saved"), std::string::npos);
    const int32_t produced = game.state.GetEmulator().GetFramesProduced();
    game.Update(0.016f, Holding({SDL_SCANCODE_RETURN}));
    game.Update(0.016f);
    EXPECT_EQ(game.state.GetShownNotice(), "");
    PlayFrames(game, 5);
    EXPECT_GT(game.state.GetEmulator().GetFramesProduced(), produced);
  });
}

// Held, the rewind key runs the game back frame by frame; let go, it goes on; with rewind turned
// off it does nothing. Two frames are looked ahead throughout, as the threads run them.
TEST_F(GameState, HoldingTheRewindKeyRunsTheGameBack) {
  InChild([] {
    Game game;
    PlayOptions options;
    options.runAhead = 2;
    game.state.UseOptions(&options);
    game.Start();
    game.clock.Step();
    PlayFrames(game, 120);
    const uint32_t reached = game.state.GetConsole().m68kFrames;
    PlayFrames(game, 60, Holding({SDL_SCANCODE_BACKSPACE}));
    const uint32_t back = game.state.GetConsole().m68kFrames;
    EXPECT_LT(back, reached - 50);
    PlayFrames(game, 10);
    EXPECT_GT(game.state.GetConsole().m68kFrames, back);
    options.rewind = false;
    const uint32_t before = game.state.GetConsole().m68kFrames;
    PlayFrames(game, 10, Holding({SDL_SCANCODE_BACKSPACE}));
    EXPECT_GT(game.state.GetConsole().m68kFrames, before);
  });
}

}  // namespace

// Without a sound device the player is told once, in a corner, for a few seconds: no box to close,
// the game goes on and Escape still opens the pause.
TEST_F(GameState, NoSoundDeviceIsToldInACornerForAFewSecondsWithoutHoldingTheGame) {
  InChild([] {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/sound.raw", 1);
    Game game;
    game.Update(0.1f);
    EXPECT_EQ(game.state.GetShownSoundNotice(), "No sound device: playing on without sound until one is found");
    EXPECT_EQ(game.state.GetShownNotice(), "");
    game.Start();
    game.Update(0.1f, Holding({SDL_SCANCODE_ESCAPE}));
    EXPECT_EQ(game.pause.pushes, 1);
    game.manager.PopState();

    float shown = 0.7f;
    while (!game.state.GetShownSoundNotice().empty() && shown < 10.0f) {
      game.Update(0.1f);
      shown += 0.1f;
    }
    EXPECT_NEAR(shown, StateGame::kSoundNoticeSeconds, 0.25f);
    for (int update = 0; update < 20; ++update) game.Update(0.1f);
    EXPECT_EQ(game.state.GetShownSoundNotice(), "");
  });
}
