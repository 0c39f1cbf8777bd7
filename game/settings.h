#pragma once

#include <cstddef>
#include <cstdint>

#include "vyr/input/input_codes.h"
#include "vyr/io/archive.h"

// The player's display and control settings, kept in settings.dat. A freshly constructed record
// holds the defaults.
struct Settings {
  struct Resolution {
    int32_t width = 800;
    int32_t height = 600;
  };

  // One entry per console pad button, in this order: Up, Down, Left, Right, A, B, C, Start.
  static constexpr size_t kPadButtonCount = 8;
  using ButtonMap = vyr::io::FixedArray<int32_t, kPadButtonCount>;
  static constexpr ButtonMap kDefaultKeyboardMap = {
      Code(vyr::input::Key::UP), Code(vyr::input::Key::DOWN), Code(vyr::input::Key::LEFT),
      Code(vyr::input::Key::RIGHT), Code(vyr::input::Key::A), Code(vyr::input::Key::S),
      Code(vyr::input::Key::D), Code(vyr::input::Key::RETURN),
  };
  static constexpr ButtonMap kDefaultGamepadMap = {
      Code(vyr::input::GamepadButton::DPadUp), Code(vyr::input::GamepadButton::DPadDown),
      Code(vyr::input::GamepadButton::DPadLeft), Code(vyr::input::GamepadButton::DPadRight),
      Code(vyr::input::GamepadButton::X), Code(vyr::input::GamepadButton::A),
      Code(vyr::input::GamepadButton::B), Code(vyr::input::GamepadButton::Start),
  };

  Resolution resolution;
  bool fullscreen = true;
  int32_t displayIdx = 0;
  bool vsync = true;
  float scanlineAlpha = 0.15f;
  ButtonMap keyboardMap = kDefaultKeyboardMap;  // key codes
  ButtonMap gamepadMap = kDefaultGamepadMap;    // gamepad button codes

  // Each field in a block named after it.
  void Serialise(vyr::io::Archive& archive);
  // Map entries that name no key or no button (from a damaged file) become the default entry.
  void ReplaceUnknownMapEntries();
};
