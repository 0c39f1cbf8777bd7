#include "app/state_pause.h"

#include "app/farrowdell.h"
#include "vyr/gamekit/state_manager.h"
#include "vyr/input/gamepad.h"
#include "vyr/input/keyboard.h"

using vyr::input::GamepadButton;
using vyr::input::Key;

StatePause::StatePause(Farrowdell& application, Settings*, vyr::gamekit::StateManager* stateManager,
                       vyr::io::ResourceManager* resourceManager, vyr::io::FileSystem*, vyr::render::Window* window)
    : State(stateManager, resourceManager), application_(application), window_(window) {}

bool StatePause::Update(float, vyr::input::Keyboard& keyboard, vyr::input::Mouse&, vyr::input::Gamepad& gamepad) {
  if (window_->IsActive() &&
      (keyboard.KeyPressedThisFrame(Key::ESCAPE) || gamepad.ButtonPressedThisFrame(GamepadButton::Back))) {
    application_.ApplyVideoSettings();
    stateManager_->PopState();
  }
  return true;
}
