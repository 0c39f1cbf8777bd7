#include "vyr/input/keyboard.h"

#include <SDL2/SDL_keyboard.h>

#include "vyr/debug/debug.h"

namespace vyr::input {

namespace {

// The scancode each key is read from, in key-code order: the physical key at that place on the
// keyboard whatever the layout, as the console's controls are places rather than letters.
constexpr SDL_Scancode kScancodes[kKeyCount] = {
    SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_C, SDL_SCANCODE_D, SDL_SCANCODE_E, SDL_SCANCODE_F,
    SDL_SCANCODE_G, SDL_SCANCODE_H, SDL_SCANCODE_I, SDL_SCANCODE_J, SDL_SCANCODE_K, SDL_SCANCODE_L,
    SDL_SCANCODE_M, SDL_SCANCODE_N, SDL_SCANCODE_O, SDL_SCANCODE_P, SDL_SCANCODE_Q, SDL_SCANCODE_R,
    SDL_SCANCODE_S, SDL_SCANCODE_T, SDL_SCANCODE_U, SDL_SCANCODE_V, SDL_SCANCODE_W, SDL_SCANCODE_X,
    SDL_SCANCODE_Y, SDL_SCANCODE_Z,
    SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4, SDL_SCANCODE_5, SDL_SCANCODE_6,
    SDL_SCANCODE_7, SDL_SCANCODE_8, SDL_SCANCODE_9, SDL_SCANCODE_0,
    SDL_SCANCODE_F1, SDL_SCANCODE_F2, SDL_SCANCODE_F3, SDL_SCANCODE_F4, SDL_SCANCODE_F5, SDL_SCANCODE_F6,
    SDL_SCANCODE_F7, SDL_SCANCODE_F8, SDL_SCANCODE_F9, SDL_SCANCODE_F10, SDL_SCANCODE_F11, SDL_SCANCODE_F12,
    SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_TAB, SDL_SCANCODE_SPACE,
    SDL_SCANCODE_HOME, SDL_SCANCODE_PAGEUP, SDL_SCANCODE_DELETE, SDL_SCANCODE_END, SDL_SCANCODE_PAGEDOWN,
    SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN, SDL_SCANCODE_UP,
};

constexpr uint8_t kAllKeysUp[SDL_NUM_SCANCODES] = {};

}  // namespace

void Keyboard::Update() {
  Update(SDL_GetKeyboardFocus() != nullptr ? SDL_GetKeyboardState(nullptr) : kAllKeysUp);
}

void Keyboard::Update(const uint8_t* scancodeState) {
  previous_ = current_;
  for (int32_t key = 0; key < kKeyCount; ++key) current_[key] = scancodeState[kScancodes[key]];
  for (int32_t key = 0; key < kKeyCount; ++key) {
    if ((current_[key] != 0) == (previous_[key] != 0)) continue;
    for (KeyListener* listener : listeners_) {
      if (current_[key] != 0) {
        listener->KeyPressed(key);
      } else {
        listener->KeyReleased(key);
      }
    }
  }
}

bool Keyboard::KeyDown(int32_t key) const {
  if (key < 0 || key >= kKeyCount) vyr::debug::ErrorLine("Keyboard::KeyDown() - Key out of range");
  return current_[key] != 0;
}

bool Keyboard::KeyPressedThisFrame(int32_t key) const {
  if (key < 0 || key >= kKeyCount) vyr::debug::ErrorLine("Keyboard::KeyPressedThisFrame() - Key out of range");
  return current_[key] != 0 && previous_[key] == 0;
}

}  // namespace vyr::input
