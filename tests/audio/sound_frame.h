#pragma once

#include <cstdint>

#include "console/console.h"

namespace audio_test {

// The sound thread's division of the master clock over one emulated frame, without the Z80: 7
// master clocks per 68000 clock, an FM tick per 7, a PSG tick per 15, and the mixer only in the
// frames that are heard.
class SoundFrameClock {
 public:
  static constexpr int kIterationsPerFrame = 127840;

  void RunFrame(Console& console, bool audible) {
    for (int i = 0; i < kIterationsPerFrame; ++i) {
      fm_ += 7;
      psg_ += 7;
      if (fm_ >= 7) {
        fmTick(console);
        fm_ -= 7;
      }
      if (psg_ >= 15) {
        psgTick(console);
        psg_ -= 15;
      }
      if (audible) mixerTick(console);
    }
  }

 private:
  uint64_t fm_ = 0;
  uint64_t psg_ = 0;
};

}  // namespace audio_test
