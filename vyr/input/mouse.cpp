#include "vyr/input/mouse.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_mouse.h>

namespace vyr::input {

namespace {

// The SDL button behind each engine button, in engine order; 0 for none.
constexpr uint32_t kSdlButtons[8] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1, SDL_BUTTON_X2};

}  // namespace

// Wheel movements arrive only as events, which the window takes from the queue; the watch sees
// each as it is queued, on the thread that pumps the events (the main thread).
Mouse::Mouse() { SDL_AddEventWatch(&Mouse::WatchWheel, this); }

Mouse::~Mouse() { SDL_DelEventWatch(&Mouse::WatchWheel, this); }

int Mouse::WatchWheel(void* self, SDL_Event* event) {
  if (event->type == SDL_MOUSEWHEEL) static_cast<Mouse*>(self)->pendingWheel_ += event->wheel.y;
  return 0;
}

void Mouse::Update() {
  int x = 0, y = 0;
  buttons_ = SDL_GetMouseState(&x, &y);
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
