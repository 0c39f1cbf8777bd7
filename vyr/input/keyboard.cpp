#include "vyr/input/keyboard.h"

#include <SDL2/SDL_events.h>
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
// The value a key's byte has while it is down, as the system's key state gives it.
constexpr uint8_t kDown = 1;

}  // namespace

// The key state the system keeps is only the state at the moment it is read; presses arrive as
// events, which the window takes from the queue. The watch sees each as it is queued, on the
// thread that pumps the events (the main thread).
Keyboard::Keyboard() { SDL_AddEventWatch(&Keyboard::WatchPresses, this); }

Keyboard::~Keyboard() { SDL_DelEventWatch(&Keyboard::WatchPresses, this); }

int Keyboard::WatchPresses(void* self, SDL_Event* event) {
  if (event->type != SDL_KEYDOWN || event->key.repeat != 0) return 0;
  auto& keyboard = *static_cast<Keyboard*>(self);
  for (int32_t key = 0; key < kKeyCount; ++key) {
    if (kScancodes[key] == event->key.keysym.scancode) keyboard.pressesSeen_[key] = true;
  }
  return 0;
}

// Presses seen while no window of the program had the focus were not meant for it.
void Keyboard::Update() {
  if (SDL_GetKeyboardFocus() == nullptr) {
    pressesSeen_.reset();
    Update(kAllKeysUp);
    return;
  }
  Update(SDL_GetKeyboardState(nullptr));
}

void Keyboard::Update(const uint8_t* scancodeState) {
  previous_ = current_;
  for (int32_t key = 0; key < kKeyCount; ++key) {
    current_[key] = pressesSeen_[key] && scancodeState[kScancodes[key]] == 0 ? kDown : scancodeState[kScancodes[key]];
  }
  pressesSeen_.reset();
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
