#pragma once

#include <cstdint>

#include "tools/farrowdell-headless/input_script.h"

struct Console;

// Follows the game's status block (the scene and its frames of play, cartridge/src/status.h)
// between frames, for input scripts keyed to the game's own clock.
class GameClockReader {
 public:
  // The clock for frame `frame` (from 1), from the console as the frames before left it; called
  // once before each frame, in order.
  GameClock Before(const Console& console, uint32_t frame);

 private:
  uint8_t scene_ = 0;
  uint32_t shown_ = 0;
  uint16_t playFrames_ = 0;
  uint32_t steady_ = 0;
};
