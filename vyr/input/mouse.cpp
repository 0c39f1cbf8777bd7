#include "vyr/input/mouse.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_mouse.h>

namespace vyr::input {

namespace {

// The SDL button behind each engine button, in engine order; 0 for none.
constexpr uint32_t kSdlButtons[8] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1, SDL_BUTTON_X2};

}  // namespace

// Wheel movements arrive only as events, and a click can begin and end between two reads of
// the buttons, which the window takes from the queue; the watch sees each as it is queued, on
// the thread that pumps the events (the main thread).
Mouse::Mouse() { SDL_AddEventWatch(&Mouse::WatchEvents, this); }

Mouse::~Mouse() { SDL_DelEventWatch(&Mouse::WatchEvents, this); }

int Mouse::WatchEvents(void* self, SDL_Event* event) {
  auto& mouse = *static_cast<Mouse*>(self);
  if (event->type == SDL_MOUSEWHEEL) mouse.pendingWheel_ += event->wheel.y;
  if (event->type == SDL_MOUSEBUTTONDOWN && event->button.button >= 1 && event->button.button <= 8) {
    mouse.pendingButtons_ |= static_cast<uint32_t>(SDL_BUTTON(event->button.button));
  }
  return 0;
}

void Mouse::Update() {
  int x = 0, y = 0;
  buttons_ = SDL_GetMouseState(&x, &y) | pendingButtons_;
  pendingButtons_ = 0;
  x_ = x;
  y_ = y;
  wheel_ += pendingWheel_;
  pendingWheel_ = 0;
}

bool Mouse::ButtonDown(int32_t button) const {
  if (button < 0 || button >= 8 || kSdlButtons[button] == 0) return false;
  return (buttons_ & SDL_BUTTON(kSdlButtons[button])) != 0;
}

}  // namespace vyr::input
