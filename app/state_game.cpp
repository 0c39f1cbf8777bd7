#include "app/state_game.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "cartridge/cartridge_image.h"
#include "console/bus/bus.h"
#include "console/console.h"
#include "console/pad_buttons.h"
#include "console/vdp/vdp.h"
#include "vyr/debug/debug.h"
#include "vyr/gamekit/state_manager.h"
#include "vyr/input/gamepad.h"
#include "vyr/input/keyboard.h"

using vyr::input::GamepadButton;
using vyr::input::Key;

namespace {

std::string FormatRate(float rate) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", rate);
  return text;
}

}  // namespace

StateGame::StateGame(vyr::gamekit::StateManager* stateManager, vyr::io::ResourceManager* resourceManager,
                     Settings* settings, SettingsStore& settingsStore, int32_t windowWidth,
                     int32_t windowHeight, int32_t canvasWidth, int32_t canvasHeight, vyr::render::Window* window,
                     vyr::gamekit::State* pauseState, EmulationClock& clock)
    : State(stateManager, resourceManager),
      settings_(settings),
      settingsStore_(settingsStore),
      windowWidth_(windowWidth),
      windowHeight_(windowHeight),
      canvasWidth_(canvasWidth),
      canvasHeight_(canvasHeight),
      window_(window),
      pauseState_(pauseState),
      clock_(clock) {}

// The emulation threads read the console, the frame lock and the save interface's memory to the
// end of their loops: they are stopped and joined first.
StateGame::~StateGame() { emulator_.reset(); }

// The emulator object comes before the save interface, which takes its frame lock; it starts no
// thread, so nothing runs before the start delay has passed.
void StateGame::Initialise() {
  presentation_ = std::make_unique<FramePresentation>(canvasWidth_, canvasHeight_, windowHeight_);
  if (!consoleInit(cartridgeImage, kCartridgeImageSize)) {
    vyr::debug::error << "Unable to initialise emulator" << vyr::debug::end;
  }
  emulator_ = std::make_unique<EmulatorThread>(clock_);
  saves_ = std::make_unique<SaveInterface>(settingsStore_, emulator_->GetFrameLock());
  saves_->AddWatches(watches_);
  startDelay_ = kStartDelay;
}

void StateGame::Shutdown() { presentation_.reset(); }

void StateGame::Pause() { emulator_->Pause(); }

void StateGame::Resume() { emulator_->Resume(); }

bool StateGame::Update(float deltaTime, vyr::input::Keyboard& keyboard, vyr::input::Mouse&,
                       vyr::input::Gamepad& gamepad) {
  if (!emulationStarted_) {
    startDelay_ -= deltaTime;
    if (startDelay_ < 0.0f) {
      emulator_->Run();
      emulator_->SetPriority(vyr::thread::Thread::High);
      emulationStarted_ = true;
    }
  } else {
    {
      std::lock_guard lock(emulator_->GetFrameLock());
      if (titleUpdates_ % kTitleInterval == 0) RefreshTitle();
      ++titleUpdates_;
      busSetControllerState(ReadController(keyboard, gamepad));
    }
    watches_.Poll(emulator_->GetFrameLock());
  }
  if (window_->IsActive() &&
      (keyboard.KeyPressedThisFrame(Key::ESCAPE) || gamepad.ButtonPressedThisFrame(GamepadButton::Back))) {
    stateManager_->PushState(pauseState_);
  }
  // GUI: update the game state's GUI here with deltaTime, the keyboard, the mouse and the gamepad.
  return true;
}

void StateGame::RefreshTitle() {
  window_->SetTitle("Window FPS: " + FormatRate(windowRate_.GetRate()) +
                    " :: 68000 FPS: " + FormatRate(emulator_->GetM68kRate().GetRate()) +
                    " :: Render FPS: " + FormatRate(emulator_->GetRenderRate().GetRate()) +
                    " :: Audio FPS: " + FormatRate(emulator_->GetAudioRate().GetRate()));
}

// A button is held when its key or its gamepad button is; the stick adds directions on top, so
// a key and the stick may hold opposite directions at once.
uint16_t StateGame::ReadController(const vyr::input::Keyboard& keyboard, const vyr::input::Gamepad& gamepad) {
  if (!window_->IsActive()) return 0;
  uint16_t state = 0;
  for (uint32_t i = 0; i < kPadButtonCount; ++i) {
    if (keyboard.KeyDown(settings_->keyboardMap[i]) || gamepad.ButtonDown(settings_->gamepadMap[i])) {
      state |= kPadButtonBits[i];
    }
  }
  const vyr::input::Stick stick = gamepad.GetLeftStick();
  if (stick.x < 0.0f) state |= padButtonBits(PadButton::Left);
  if (stick.x > 0.0f) state |= padButtonBits(PadButton::Right);
  if (stick.y > 0.0f) state |= padButtonBits(PadButton::Up);
  if (stick.y < 0.0f) state |= padButtonBits(PadButton::Down);
  return state;
}

void StateGame::Render(vyr::render::Renderer& renderer, vyr::render::Camera& camera, vyr::render::Viewport&) {
  presentation_->Render(renderer, camera, emulator_->GetFrameLock(), vdpFrameBuffer(), settings_->scanlineAlpha);
  // GUI: draw the game state's GUI here with the renderer and the viewport.
  windowRate_.Count();
}

void StateGame::rebuildPresentation() { presentation_->Rebuild(window_->GetClientHeight(), settings_->scanlineAlpha); }
