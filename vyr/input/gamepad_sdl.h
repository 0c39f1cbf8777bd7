#pragma once

#include <array>
#include <cstdint>

#include "vyr/input/gamepad_impl.h"

struct _SDL_GameController;

namespace vyr::input {

// A controller SDL knows the layout of (its game controller database), read by SDL's own button
// and axis names.
class GamepadSDL : public GamepadImpl {
 public:
  static constexpr int32_t kButtonCount = 15;
  static constexpr int32_t kAxisCount = 6;

  // Takes over the open handle; not connected until the first Poll.
  explicit GamepadSDL(_SDL_GameController* controller);
  ~GamepadSDL() override;
  GamepadSDL(const GamepadSDL&) = delete;
  GamepadSDL& operator=(const GamepadSDL&) = delete;

  void Poll() override;
  bool IsConnected() const override { return connected_; }
  int32_t MapButton(GamepadButton button) const override;
  Stick GetLeftStick() const override;
  Stick GetRightStick() const override;
  bool ButtonDown(GamepadButton button) const override;
  bool ButtonWasDown(GamepadButton button) const override;

 private:
  bool connected_ = false;
  _SDL_GameController* controller_;
  std::array<int16_t, kAxisCount> axes_{};
  std::array<uint8_t, kButtonCount> current_{};
  std::array<uint8_t, kButtonCount> previous_{};
};

}  // namespace vyr::input
