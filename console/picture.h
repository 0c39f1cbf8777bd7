#pragma once

#include <cstdint>

// The console's picture as it leaves the console: the active display at its native size, one
// 32-bit pixel (0x00RRGGBB) per console pixel, one row per line. Everything that places, scales
// or frames it (the window, the headless runner's pictures) reads its geometry from here.

// The widest display (H40) and the tallest (V30); rows are always this wide, so a narrow display
// (H32) leaves columns 256 to 319 filled with the border colour.
inline constexpr uint32_t kPictureMaxWidth = 320;
inline constexpr uint32_t kPictureMaxLines = 240;
inline constexpr uint32_t kPictureNarrowWidth = 256;
// The lines a 60 Hz screen shows of the picture (V28); a tall display's last 16 are below them.
inline constexpr uint32_t kPictureShownLines = 224;
inline constexpr uint32_t kPicturePixels = kPictureMaxWidth * kPictureMaxLines;

// One finished picture and its viewport. The pixels belong to the console and stay as they are
// until it emulates its next 68000 frame.
struct ConsolePicture {
  const uint32_t* pixels;  // kPictureMaxWidth pixels a row
  uint32_t width;          // 256 or 320: the columns the display drew
  uint32_t lines;          // 224 or 240: the lines the display drew
  uint32_t border;         // the backdrop colour as the frame ended, 0x00RRGGBB
};
