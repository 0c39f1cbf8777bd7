#pragma once

#include <cstdint>

#include "vyr/input/input_codes.h"
#include "vyr/io/archive.h"

// The options that settings.dat has no room for, kept in options.dat beside it: rewind, input
// lag reduction and the keys of the saved states and of rewind. A freshly constructed record
// holds the defaults.
struct PlayOptions {
  static constexpr int32_t kMaxRunAhead = 2;
  static constexpr int32_t kSlotCount = 4;

  static constexpr int32_t Code(vyr::input::Key key) { return static_cast<int32_t>(key); }
  static constexpr int32_t Code(vyr::input::GamepadButton button) { return static_cast<int32_t>(button); }

  bool rewind = true;
  int32_t runAhead = 0;  // frames: 0 (off) to kMaxRunAhead
  int32_t saveStateKey = Code(vyr::input::Key::F5);
  int32_t loadStateKey = Code(vyr::input::Key::F9);
  int32_t rewindKey = Code(vyr::input::Key::BACKSPACE);
  int32_t rewindButton = Code(vyr::input::GamepadButton::LeftShoulder);
  int32_t lastSlot = 0;  // the slot F5 and F9 use: the one saved to or loaded from last

  // Each field in a block named after it.
  void Serialise(vyr::io::Archive& archive);
  // Values no option takes (from a damaged file) become the default.
  void ReplaceUnknownEntries();
};
