#include <cstddef>
#include <cstdint>

#include "game/settings.h"
#include "tests/fuzz/fuzz_sandbox.h"
#include "vyr/input/input_codes.h"

// Any settings.dat loads without a crash, a hang or a fatal report, and leaves maps that name
// real keys and buttons only, a window size within the bounds and a scanline strength of 0 to 1.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSandbox& sandbox = FuzzSandbox::Get();
  sandbox.Place(sandbox.Store().GetSettingsPath(), data, size);
  Settings settings;
  if (!sandbox.Store().LoadSettings(settings)) __builtin_trap();
  const Settings::Resolution window = settings.resolution;
  if (window.width < Settings::kSmallestWindow.width || window.height < Settings::kSmallestWindow.height ||
      window.width > Settings::kLargestWindowSide || window.height > Settings::kLargestWindowSide) {
    __builtin_trap();
  }
  if (!(settings.scanlineAlpha >= 0.0f && settings.scanlineAlpha <= 1.0f)) __builtin_trap();
  for (size_t i = 0; i < Settings::kPadButtonCount; ++i) {
    if (settings.keyboardMap[i] < 0 || settings.keyboardMap[i] >= vyr::input::kKeyCount) __builtin_trap();
    if (settings.gamepadMap[i] < 0 || settings.gamepadMap[i] >= vyr::input::kGamepadButtonCount) __builtin_trap();
  }
  return 0;
}
