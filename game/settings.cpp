/*
 * Moves the settings through an archive under tagged blocks, puts a single field back to its
 * default by tag, and repairs values no window or device could use. ResetUnusableFields resets the
 * window size and scanline strength through ResetField, then replaces only the bad map entries.
 * DescribeField turns a tag into the player's words for notices.
 */
#include "game/settings.h"

#include <algorithm>

#include "vyr/input/input_codes.h"

namespace {

using vyr::io::HashString;
using vyr::io::Tag;

// These tags both name the stored blocks and pick fields in ResetField and DescribeField, so
// changing a string changes which block a file is read from.
constexpr Tag kResolution = HashString("resolution");
constexpr Tag kFullscreen = HashString("fullscreen");
constexpr Tag kDisplayIdx = HashString("displayIdx");
constexpr Tag kVsync = HashString("vsync");
constexpr Tag kScanlineAlpha = HashString("scanlineAlpha");
constexpr Tag kKeyboardMap = HashString("keyboardMap");
constexpr Tag kGamepadMap = HashString("gamepadMap");

struct FieldName {
  Tag tag;
  const char* words;
};
// A tag missing from this table is described as an empty string.
constexpr FieldName kFieldNames[] = {
    {kResolution, "the window size"},        {kFullscreen, "full screen"},
    {kDisplayIdx, "the display"},            {kVsync, "vertical sync"},
    {kScanlineAlpha, "the scanline strength"}, {kKeyboardMap, "the keyboard controls"},
    {kGamepadMap, "the gamepad controls"},
};

// Replaces each entry outside 0 to codeCount minus 1 with the default at the same index, so an
// entry of -1 at index 4 becomes the default for A. Returns whether any entry changed.
bool ReplaceOutOfRange(Settings::ButtonMap& map, const Settings::ButtonMap& defaults, int32_t codeCount) {
  bool replaced = false;
  for (size_t i = 0; i < map.size(); ++i) {
    if (map[i] < 0 || map[i] >= codeCount) {
      map[i] = defaults[i];
      replaced = true;
    }
  }
  return replaced;
}

// Both bounds are inclusive: 320 by 224 passes, 319 wide fails, and any side of 16385 fails.
bool IsUsable(const Settings::Resolution& size) {
  return size.width >= Settings::kSmallestWindow.width && size.height >= Settings::kSmallestWindow.height &&
         size.width <= Settings::kLargestWindowSide && size.height <= Settings::kLargestWindowSide;
}

}  // namespace

void Settings::Resolution::Serialise(vyr::io::Archive& archive) {
  archive.Serialise(width);
  archive.Serialise(height);
}

void Settings::Serialise(vyr::io::Archive& archive) {
  archive.Serialise(resolution, kResolution);
  archive.Serialise(fullscreen, kFullscreen);
  archive.Serialise(displayIdx, kDisplayIdx);
  archive.Serialise(vsync, kVsync);
  archive.Serialise(scanlineAlpha, kScanlineAlpha);
  archive.Serialise(keyboardMap, kKeyboardMap);
  archive.Serialise(gamepadMap, kGamepadMap);
}

void Settings::ResetField(Tag field) {
  const Settings defaults;
  switch (field) {
    case kResolution: resolution = defaults.resolution; break;
    case kFullscreen: fullscreen = defaults.fullscreen; break;
    case kDisplayIdx: displayIdx = defaults.displayIdx; break;
    case kVsync: vsync = defaults.vsync; break;
    case kScanlineAlpha: scanlineAlpha = defaults.scanlineAlpha; break;
    case kKeyboardMap: keyboardMap = defaults.keyboardMap; break;
    case kGamepadMap: gamepadMap = defaults.gamepadMap; break;
    default: break;
  }
}

std::vector<Tag> Settings::ResetUnusableFields() {
  std::vector<Tag> reset;
  if (!IsUsable(resolution)) reset.push_back(kResolution);
  // NaN fails both comparisons.
  if (!(scanlineAlpha >= 0.0f && scanlineAlpha <= 1.0f)) reset.push_back(kScanlineAlpha);
  // The maps are kept out of this list because ResetField would replace a whole map, while
  // ReplaceOutOfRange keeps their valid entries.
  for (const Tag field : reset) ResetField(field);
  if (ReplaceOutOfRange(keyboardMap, kDefaultKeyboardMap, vyr::input::kKeyCount)) reset.push_back(kKeyboardMap);
  if (ReplaceOutOfRange(gamepadMap, kDefaultGamepadMap, vyr::input::kGamepadButtonCount)) reset.push_back(kGamepadMap);
  return reset;
}

std::string Settings::DescribeField(Tag field) {
  const auto* name = std::find_if(std::begin(kFieldNames), std::end(kFieldNames),
                                  [field](const FieldName& entry) { return entry.tag == field; });
  return name != std::end(kFieldNames) ? name->words : "";
}
