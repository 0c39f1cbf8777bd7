#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vyr/input/input_codes.h"
#include "vyr/io/archive.h"

// The player's display and control settings, kept in settings.dat. A freshly constructed record
// holds the defaults.
struct Settings {
  struct Resolution {
    int32_t width = 800;
    int32_t height = 600;
    // Width, then height, in the one block.
    void Serialise(vyr::io::Archive& archive);
    bool operator==(const Resolution&) const = default;
  };

  // The window sizes a settings file may hold: below, the console's own picture would not fit;
  // above, no display has as many pixels (and drivers fail long before).
  static constexpr Resolution kSmallestWindow = {320, 224};
  static constexpr int32_t kLargestWindowSide = 16384;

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
  // Puts the field named by the tag back to its default; other tags change nothing.
  void ResetField(vyr::io::Tag field);
  // Fields holding what no window or device could use (from a damaged file) go back to their
  // defaults: a window size out of bounds, a scanline strength outside 0 to 1, map entries that
  // name no key or button (only those entries). Returns the tags of the fields it changed.
  std::vector<vyr::io::Tag> ResetUnusableFields();
  // The field as the player knows it ("the keyboard controls"); empty for a tag of no field.
  static std::string DescribeField(vyr::io::Tag field);
};
