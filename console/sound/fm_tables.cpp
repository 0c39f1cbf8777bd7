#include <cmath>

#include "console/sound/fm_chip.h"

namespace {

// The chip's detune amounts in frequency-table units, by DT 0 to 3 and key code; DT 4 to 7 detune
// by the same amounts downwards.
constexpr uint8_t kDetune[4][32] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 8, 8},
    {1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 16, 16, 16},
    {2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 22, 22, 22, 22},
};

// One step of the sine table, as the single-precision constant the tables are defined with.
constexpr float kSineStep = 0.0061359233f;

}  // namespace

// Every entry is computed in single precision and truncated toward zero, which is what fixes the
// chip's exact pitches and levels.
void fmBuildTables(FmTables& tables, float ratio) {
  for (int i = 0; i < FmTables::kFrequencyEntries; ++i) {
    tables.frequency[i] = static_cast<int32_t>(static_cast<float>(i) * ratio * 64.0f);
  }
  tables.wrap = static_cast<int32_t>(ratio * 131072.0f * 64.0f);
  for (int i = 0; i < 1024; ++i) {
    tables.sine[i] = static_cast<int32_t>(std::sin(static_cast<float>(i) * kSineStep) * 65536.0f);
    tables.level[i] = static_cast<int32_t>(std::exp2(static_cast<float>(-i) / 64.0f) * 8192.0f);
  }
  for (int row = 0; row < 4; ++row) {
    for (int keycode = 0; keycode < 32; ++keycode) {
      const auto amount = static_cast<int32_t>(static_cast<float>(kDetune[row][keycode]) * ratio * 64.0f);
      tables.detune[row][keycode] = amount;
      tables.detune[row + 4][keycode] = -amount;
    }
  }
}
