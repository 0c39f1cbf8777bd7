#include "vyr/input/gamepad.h"

#include <SDL2/SDL.h>

#include <array>

#include "vyr/debug/debug.h"
#include "vyr/input/gamepad_sdl.h"
#include "vyr/input/gamepad_sdl_legacy.h"

namespace vyr::input {

namespace {

// Process-wide: the device indices taken by a Gamepad, and whether SDL's controller subsystem
// has been started (it then runs to the end of the process). Main thread only.
std::array<bool, Gamepad::kMaxDevices> claimed{};
bool controllerSubsystemStarted = false;

void StartControllerSubsystem() {
  if (controllerSubsystemStarted) return;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    vyr::debug::ErrorLine("Gamepad::Gamepad() - SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) failed");
  }
  controllerSubsystemStarted = true;
}

// A device at SDL's index, preferring SDL's controller layout; null when there is none.
std::unique_ptr<GamepadImpl> OpenDevice(int32_t index) {
  StartControllerSubsystem();
  if (index >= SDL_NumJoysticks()) return nullptr;
  if (SDL_IsGameController(index)) {
    if (SDL_GameController* controller = SDL_GameControllerOpen(index)) return std::make_unique<GamepadSDL>(controller);
  }
  if (SDL_Joystick* joystick = SDL_JoystickOpen(index)) return std::make_unique<GamepadSDLLegacy>(joystick);
  return nullptr;
}

float ApplyDeadZone(float axis) { return axis > -Gamepad::kDeadZone && axis < Gamepad::kDeadZone ? 0.0f : axis; }

}  // namespace

Gamepad::Gamepad() { FindDevice(); }

Gamepad::~Gamepad() { ReleaseDevice(); }

void Gamepad::FindDevice() {
  for (int32_t i = 0; i < kMaxDevices && device_ == nullptr; ++i) {
    if (claimed[i]) continue;
    device_ = OpenDevice(i);
    if (device_ != nullptr) {
      index_ = i;
      claimed[i] = true;
    }
  }
}

void Gamepad::ReleaseDevice() {
  if (index_ == -1) return;
  device_.reset();
  claimed[index_] = false;
  index_ = -1;
}

// Nothing else pumps SDL's joystick events for a program without a window, so the state is
// refreshed here.
void Gamepad::Update() {
  SDL_GameControllerUpdate();
  if (device_ == nullptr) {
    FindDevice();
    return;
  }
  device_->Poll();
  if (!device_->IsConnected()) ReleaseDevice();
}

bool Gamepad::ButtonDown(GamepadButton button) const { return device_ != nullptr && device_->ButtonDown(button); }

bool Gamepad::ButtonPressedThisFrame(GamepadButton button) const {
  return device_ != nullptr && device_->ButtonDown(button) && !device_->ButtonWasDown(button);
}

Stick Gamepad::GetLeftStick() const {
  if (device_ == nullptr) return {};
  const Stick stick = device_->GetLeftStick();
  return {ApplyDeadZone(stick.x), ApplyDeadZone(stick.y)};
}

}  // namespace vyr::input
