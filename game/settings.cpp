#include "game/settings.h"

#include "vyr/input/input_codes.h"

namespace {

using vyr::io::HashString;

void ReplaceOutOfRange(Settings::ButtonMap& map, const Settings::ButtonMap& defaults, int32_t codeCount) {
  for (size_t i = 0; i < map.size(); ++i) {
    if (map[i] < 0 || map[i] >= codeCount) map[i] = defaults[i];
  }
}

}  // namespace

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
