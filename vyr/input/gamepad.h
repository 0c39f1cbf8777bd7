#pragma once

#include <cstdint>
#include <memory>

#include "vyr/input/gamepad_impl.h"

namespace vyr::input {

// The player's game controller, whichever of the first four devices it is: an SDL game
// controller, else a raw joystick. Each Gamepad claims the device index it uses, so two never
// share one. Without a device it searches on every update, so a controller plugged in during
// play is picked up; a device that goes away is let go at once.
class Gamepad {
 public:
  static constexpr int32_t kMaxDevices = 4;
  static constexpr float kDeadZone = 0.2f;

  // Starts SDL's game controller subsystem on first use (a failure is fatal), then searches.
  Gamepad();
  ~Gamepad();
  Gamepad(const Gamepad&) = delete;
  Gamepad& operator=(const Gamepad&) = delete;

  // Once per main-loop iteration: refreshes SDL's controller state, then searches (no device) or
  // polls (a device), letting the device go when it is no longer connected.
  void Update();

  // False without a device.
  bool ButtonDown(GamepadButton button) const;
  bool ButtonPressedThisFrame(GamepadButton button) const;
  bool ButtonDown(int32_t button) const { return ButtonDown(static_cast<GamepadButton>(button)); }
  // (0, 0) without a device; each axis inside the dead zone (strictly between -0.2 and 0.2)
  // reads 0, others are passed on unscaled.
  Stick GetLeftStick() const;

  // The device index claimed, -1 when none.
  int32_t GetIndex() const { return index_; }
  bool HasDevice() const { return device_ != nullptr; }

 private:
  void FindDevice();
  void ReleaseDevice();

  int32_t index_ = -1;
  std::unique_ptr<GamepadImpl> device_;
};

}  // namespace vyr::input
