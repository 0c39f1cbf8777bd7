#pragma once

#include <cstdint>

#include "vyr/input/input_codes.h"

namespace vyr::input {

// A stick's position, each axis about -1 to 1, right and up positive.
struct Stick {
  float x = 0.0f;
  float y = 0.0f;
};

// One game controller device behind the Gamepad: its own table from engine buttons to the
// device's buttons, and its state at the last two polls.
class GamepadImpl {
 public:
  virtual ~GamepadImpl() = default;

  // The current state becomes the previous one, then the device is read.
  virtual void Poll() = 0;
  // Whether the last Poll found the device present.
  virtual bool IsConnected() const = 0;
  // The device's index of the button; 0 for a value that names no button.
  virtual int32_t MapButton(GamepadButton button) const = 0;
  virtual Stick GetLeftStick() const = 0;
  virtual Stick GetRightStick() const = 0;
  // Held at the last poll, and at the poll before.
  virtual bool ButtonDown(GamepadButton button) const = 0;
  virtual bool ButtonWasDown(GamepadButton button) const = 0;
};

}  // namespace vyr::input
