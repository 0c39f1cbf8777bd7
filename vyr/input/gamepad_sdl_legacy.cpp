/*
 * Reads a joystick SDL has no controller layout for by raw numbers: Poll copies its axes and
 * buttons into buffers sized at construction and keeps the last button states, and every getter
 * reads only those buffers. Engine buttons reach raw numbers through a fixed table, and a number
 * past the joystick's button count is never held.
 */
#include "vyr/input/gamepad_sdl_legacy.h"

#include <SDL2/SDL_joystick.h>

#include <algorithm>

namespace vyr::input {

namespace {

// The raw button number behind each engine button, in engine order: the numbering of the
// common pads that SDL knows no layout for.
constexpr int32_t kButtons[kGamepadButtonCount] = {13, 15, 16, 14, 1, 2, 3, 4, 8, 7, 5, 6, 9, 10};

constexpr float kAxisScale = 32767.0f;

}  // namespace

GamepadSDLLegacy::GamepadSDLLegacy(SDL_Joystick* joystick)
    : joystick_(joystick),
      axes_(static_cast<size_t>(std::max(SDL_JoystickNumAxes(joystick), 0))),
      current_(static_cast<size_t>(std::max(SDL_JoystickNumButtons(joystick), 0))),
      previous_(current_.size()) {}

GamepadSDLLegacy::~GamepadSDLLegacy() {
  if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
}

void GamepadSDLLegacy::Poll() {
  connected_ = joystick_ != nullptr && SDL_JoystickGetAttached(joystick_);
  if (!connected_) return;
  for (size_t axis = 0; axis < axes_.size(); ++axis) {
    axes_[axis] = SDL_JoystickGetAxis(joystick_, static_cast<int>(axis));
  }
  for (size_t button = 0; button < current_.size(); ++button) {
    // Shifted before each read so ButtonWasDown gives the previous Poll; a detached pad shifts
    // nothing.
    previous_[button] = current_[button];
    current_[button] = SDL_JoystickGetButton(joystick_, static_cast<int>(button));
  }
}

int32_t GamepadSDLLegacy::MapButton(GamepadButton button) const {
  const int32_t code = Code(button);
  return code >= 0 && code < kGamepadButtonCount ? kButtons[code] : 0;
}

float GamepadSDLLegacy::Axis(int32_t axis) const {
  // A negative axis turns huge as size_t and reads 0; a raw 16384 gives about 0.5.
  return static_cast<size_t>(axis) < axes_.size() ? axes_[axis] / kAxisScale : 0.0f;
}

// SDL's y axes grow downwards.
Stick GamepadSDLLegacy::GetLeftStick() const { return {Axis(0), -Axis(1)}; }

Stick GamepadSDLLegacy::GetRightStick() const { return {Axis(2), -Axis(3)}; }

bool GamepadSDLLegacy::Held(const std::vector<uint8_t>& buttons, GamepadButton button) const {
  const auto index = static_cast<size_t>(MapButton(button));
  return index < buttons.size() && buttons[index] != 0;
}

bool GamepadSDLLegacy::ButtonDown(GamepadButton button) const { return Held(current_, button); }

bool GamepadSDLLegacy::ButtonWasDown(GamepadButton button) const { return Held(previous_, button); }

}  // namespace vyr::input
