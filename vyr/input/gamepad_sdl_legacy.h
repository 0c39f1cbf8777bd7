#pragma once

#include <cstdint>
#include <vector>

#include "vyr/input/gamepad_impl.h"

struct _SDL_Joystick;

namespace vyr::input {

// A joystick SDL has no controller layout for, read by raw button and axis numbers. Buttons the
// joystick does not have are never held.
class GamepadSDLLegacy : public GamepadImpl {
 public:
  // Takes over the open handle; not connected until the first Poll.
  explicit GamepadSDLLegacy(_SDL_Joystick* joystick);
  ~GamepadSDLLegacy() override;
  GamepadSDLLegacy(const GamepadSDLLegacy&) = delete;
  GamepadSDLLegacy& operator=(const GamepadSDLLegacy&) = delete;

  void Poll() override;
  bool IsConnected() const override { return connected_; }
  int32_t MapButton(GamepadButton button) const override;
  Stick GetLeftStick() const override;
  Stick GetRightStick() const override;
  bool ButtonDown(GamepadButton button) const override;
  bool ButtonWasDown(GamepadButton button) const override;

 private:
  float Axis(int32_t axis) const;
  bool Held(const std::vector<uint8_t>& buttons, GamepadButton button) const;

  bool connected_ = false;
  _SDL_Joystick* joystick_;
  std::vector<int16_t> axes_;
  std::vector<uint8_t> current_;
  std::vector<uint8_t> previous_;
};

}  // namespace vyr::input
