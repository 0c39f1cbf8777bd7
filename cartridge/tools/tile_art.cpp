/*
 * Turns text pixel art into packed 4-bit tiles. readPixelArt consumes rows from a SourceFile,
 * cutTile packs one 8x8 cell of the result into 32 bytes, flipTile mirrors a packed tile, and
 * appendTile adds it to an output buffer.
 */
#include "tile_art.h"

PixelArt readPixelArt(const SourceFile& file, size_t& next, int width, int height) {
  PixelArt art{width, height, {}};
  art.pixels.reserve(static_cast<size_t>(width * height));
  for (int row = 0; row < height; ++row) {
    if (next >= file.lines.size()) failAt(file, file.lines.back().number, "pixel rows missing");
    const SourceLine& line = file.lines[next++];
    if (static_cast<int>(line.text.size()) != width)
      failAt(file, line.number, "pixel row must be " + std::to_string(width) + " characters wide");
    for (char c : line.text) {
      int value;
      // Both '.' and '0' give colour 0, and only upper-case hex letters are accepted, so 'a' stops
      // the tool.
      if (c == '.') value = 0;
      else if (c >= '0' && c <= '9') value = c - '0';
      else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
      else failAt(file, line.number, std::string("unknown pixel '") + c + "'");
      art.pixels.push_back(static_cast<uint8_t>(value));
    }
  }
  return art;
}

Tile cutTile(const PixelArt& art, int cellX, int cellY) {
  Tile tile{};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; x += 2) {
      uint8_t left = art.at(cellX * 8 + x, cellY * 8 + y);
      uint8_t right = art.at(cellX * 8 + x + 1, cellY * 8 + y);
      // Two pixels go in each byte and four bytes make a row. The pair at x 2 and 3 of row 2 lands
      // in byte 2*4 + 1 = 9, with pixel 3 in the low nibble.
      tile[static_cast<size_t>(y * 4 + x / 2)] = static_cast<uint8_t>(left << 4 | right);
    }
  }
  return tile;
}

Tile flipTile(const Tile& tile, bool horizontal, bool vertical) {
  Tile out{};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Each destination pixel is read from its mirrored source position. out starts zeroed, so
      // OR-ing each nibble into place builds a byte in two steps.
      int sx = horizontal ? 7 - x : x;
      int sy = vertical ? 7 - y : y;
      uint8_t byte = tile[static_cast<size_t>(sy * 4 + sx / 2)];
      uint8_t pixel = (sx & 1) ? (byte & 0x0F) : (byte >> 4);
      uint8_t& target = out[static_cast<size_t>(y * 4 + x / 2)];
      target = static_cast<uint8_t>((x & 1) ? (target | pixel) : (target | pixel << 4));
    }
  }
  return out;
}

void appendTile(std::vector<uint8_t>& out, const Tile& tile) {
  out.insert(out.end(), tile.begin(), tile.end());
}
