#pragma once

#include <cstddef>
#include <cstdint>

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
  static const ButtonMap kDefaultKeyboardMap;
  static const ButtonMap kDefaultGamepadMap;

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
