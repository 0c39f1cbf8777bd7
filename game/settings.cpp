#include "game/settings.h"

#include "vyr/input/input_codes.h"

namespace {

using vyr::input::GamepadButton;
using vyr::input::Key;
using vyr::io::HashString;

constexpr int32_t Code(Key key) { return static_cast<int32_t>(key); }
constexpr int32_t Code(GamepadButton button) { return static_cast<int32_t>(button); }

void ReplaceOutOfRange(Settings::ButtonMap& map, const Settings::ButtonMap& defaults, int32_t codeCount) {
  for (size_t i = 0; i < map.size(); ++i) {
    if (map[i] < 0 || map[i] >= codeCount) map[i] = defaults[i];
  }
}

}  // namespace

const Settings::ButtonMap Settings::kDefaultKeyboardMap = {
    Code(Key::UP), Code(Key::DOWN), Code(Key::LEFT), Code(Key::RIGHT),
    Code(Key::A),  Code(Key::S),    Code(Key::D),    Code(Key::RETURN),
};

const Settings::ButtonMap Settings::kDefaultGamepadMap = {
    Code(GamepadButton::DPadUp), Code(GamepadButton::DPadDown), Code(GamepadButton::DPadLeft),
    Code(GamepadButton::DPadRight), Code(GamepadButton::X), Code(GamepadButton::A),
    Code(GamepadButton::B), Code(GamepadButton::Start),
};

void Settings::Serialise(vyr::io::Archive& archive) {
  if (archive.PushBlock(HashString("resolution"))) {
    archive.Serialise(resolution.width);
    archive.Serialise(resolution.height);
    archive.PopBlock();
  }
  archive.Serialise(fullscreen, HashString("fullscreen"));
  archive.Serialise(displayIdx, HashString("displayIdx"));
  archive.Serialise(vsync, HashString("vsync"));
  archive.Serialise(scanlineAlpha, HashString("scanlineAlpha"));
  archive.Serialise(keyboardMap, HashString("keyboardMap"));
  archive.Serialise(gamepadMap, HashString("gamepadMap"));
}

void Settings::ReplaceUnknownMapEntries() {
  ReplaceOutOfRange(keyboardMap, kDefaultKeyboardMap, vyr::input::kKeyCount);
  ReplaceOutOfRange(gamepadMap, kDefaultGamepadMap, vyr::input::kGamepadButtonCount);
}
