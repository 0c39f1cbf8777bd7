#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "source_text.h"

// Pixel art written as text: one character per pixel, '.' or '0' for transparent (colour 0), then
// '1'..'9' and 'A'..'F' for the other colours of a 16-colour palette line.
struct PixelArt {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;   // row-major palette indices

  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Reads `height` rows of `width` pixels from the source lines starting at lines[next], which is
// advanced past them.
PixelArt readPixelArt(const SourceFile& file, size_t& next, int width, int height);

// One 8x8 cell as the VDP stores it: 32 bytes, 4 bits per pixel, left pixel in the high nibble.
using Tile = std::array<uint8_t, 32>;
Tile cutTile(const PixelArt& art, int cellX, int cellY);
Tile flipTile(const Tile& tile, bool horizontal, bool vertical);

void appendTile(std::vector<uint8_t>& out, const Tile& tile);
