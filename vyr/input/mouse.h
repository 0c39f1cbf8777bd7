#pragma once

#include <cstdint>

union SDL_Event;

namespace vyr::input {

// The mouse as polled state: the cursor in the window under it, the wheel's total movement and
// the buttons (0 left, 1 right, 2 middle, 3 and 4 the side buttons). A click shorter than the
// time between two updates still counts as held at the next update.
class Mouse {
 public:
  // Starts counting the wheel's movements.
  Mouse();
  ~Mouse();
  Mouse(const Mouse&) = delete;
  Mouse& operator=(const Mouse&) = delete;

  // Once per main-loop iteration, after the window's messages.
  void Update();

  int32_t GetX() const { return x_; }
  int32_t GetY() const { return y_; }
  int32_t GetWheel() const { return wheel_; }
  // Buttons 0 to 7; those the system does not report are never down.
  bool ButtonDown(int32_t button) const;

 private:
  static int WatchEvents(void* self, ::SDL_Event* event);

  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t wheel_ = 0;
  int32_t pendingWheel_ = 0;  // wheel movement seen in events since the last update
  uint32_t buttons_ = 0;
  uint32_t pendingButtons_ = 0;  // buttons pressed in events since the last update
};

}  // namespace vyr::input
