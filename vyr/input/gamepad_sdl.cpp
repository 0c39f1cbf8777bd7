/*
 * Reads a controller through SDL's game controller interface: Poll copies the six axes and fifteen
 * buttons into arrays and keeps the buttons' state from the poll before, and the getters answer
 * from those arrays, turning engine buttons into SDL button indices through a table.
 */
#include "vyr/input/gamepad_sdl.h"

#include <SDL2/SDL_gamecontroller.h>

namespace vyr::input {

namespace {

// SDL's controller button behind each engine button, in engine order.
constexpr SDL_GameControllerButton kButtons[kGamepadButtonCount] = {
    SDL_CONTROLLER_BUTTON_DPAD_UP,       SDL_CONTROLLER_BUTTON_DPAD_DOWN,    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,    SDL_CONTROLLER_BUTTON_A,            SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,             SDL_CONTROLLER_BUTTON_Y,            SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_BACK,          SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,     SDL_CONTROLLER_BUTTON_RIGHTSTICK,
};

// Turns a raw axis value (-32768 to 32767) into about -1 to 1; 32767 reads just under 1.
constexpr float kAxisScale = 32768.0f;

}  // namespace

GamepadSDL::GamepadSDL(SDL_GameController* controller)
    : controller_(controller) {}

GamepadSDL::~GamepadSDL() {
  if (controller_ != nullptr) SDL_GameControllerClose(controller_);
}

void GamepadSDL::Poll() {
  connected_ = controller_ != nullptr && SDL_GameControllerGetAttached(controller_);
  // A detached controller keeps the axes and buttons of its last poll, since both loops are
  // skipped.
  if (!connected_) return;
  for (int32_t axis = 0; axis < kAxisCount; ++axis) {
    axes_[axis] = SDL_GameControllerGetAxis(controller_, static_cast<SDL_GameControllerAxis>(axis));
  }
  for (int32_t button = 0; button < kButtonCount; ++button) {
    // Copied before the read, so ButtonWasDown answers from one poll earlier than ButtonDown.
    previous_[button] = current_[button];
    current_[button] = SDL_GameControllerGetButton(controller_, static_cast<SDL_GameControllerButton>(button));
  }
}

int32_t GamepadSDL::MapButton(GamepadButton button) const {
  const int32_t code = Code(button);
  return code >= 0 && code < kGamepadButtonCount ? kButtons[code] : 0;
}

// SDL's y axes grow downwards.
Stick GamepadSDL::GetLeftStick() const { return {axes_[0] / kAxisScale, -axes_[1] / kAxisScale}; }

Stick GamepadSDL::GetRightStick() const { return {axes_[2] / kAxisScale, -axes_[3] / kAxisScale}; }

// MapButton gives an SDL button index below fifteen, so it always falls inside the state arrays.
bool GamepadSDL::ButtonDown(GamepadButton button) const { return current_[MapButton(button)] != 0; }

bool GamepadSDL::ButtonWasDown(GamepadButton button) const { return previous_[MapButton(button)] != 0; }

}  // namespace vyr::input
