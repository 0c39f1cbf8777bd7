#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "console/vdp/vdp_caches.h"
#include "console/vdp/vdp_state.h"

// Layer pixels, as the planes and the sprite line buffer hand them to the compositor: 0 is
// transparent; otherwise bit 7 is the priority, bits 6..5 the palette line and bits 3..0 the
// colour (never 0). A name table entry's and a sprite attribute's high byte AND 0xE0 give
// exactly the upper bits.
constexpr uint8_t kLayerAttributeMask = 0xE0;

// Patterns are 8 rows of 4 bytes. A name table entry and a sprite attribute pick and flip their
// pattern with the same bits.
constexpr uint32_t kPatternBytes = 32;
constexpr uint16_t kPatternVerticalFlip = 0x1000;
constexpr uint16_t kPatternHorizontalFlip = 0x0800;
constexpr uint16_t kPatternIndexMask = 0x07FF;

// Layer pixels are handled eight at a time as the bytes of a 64-bit word, first pixel in the
// lowest byte.
static_assert(std::endian::native == std::endian::little, "pixel rows are built as little-endian words");
constexpr uint64_t kVdpEveryByte = 0x0101010101010101;

// 0xFF in every byte of x that is not zero (an opaque pixel), 0x00 in the others.
constexpr uint64_t vdpOpaqueMask(uint64_t x) {
  const uint64_t nonZeroHighBits = (((x & 0x7F * kVdpEveryByte) + 0x7F * kVdpEveryByte) | x) & 0x80 * kVdpEveryByte;
  return (nonZeroHighBits >> 7) * 0xFF;
}

// Decodes the 8 pixels of one pattern row (4 bytes, two pixels each, high nibble first), laid
// out right to left under horizontal flip.
inline uint64_t vdpDecodePatternRow(const uint8_t* row, bool horizontalFlip, uint8_t attributes) {
  // Each pattern byte to its own 16-bit lane, then its two nibbles to the lane's two bytes.
  uint32_t bytes;
  std::memcpy(&bytes, row, sizeof bytes);
  uint64_t lanes = (bytes | static_cast<uint64_t>(bytes) << 16) & 0x0000FFFF0000FFFF;
  lanes = (lanes | lanes << 8) & 0x00FF00FF00FF00FF;
  uint64_t pixels = (lanes >> 4 & 0x000F000F000F000F) | (lanes & 0x000F000F000F000F) << 8;
  if (horizontalFlip) pixels = __builtin_bswap64(pixels);
  // A colour of 1 to 15 carries into bit 7 of its byte; 0 does not. Each opaque byte then holds 1
  // there after the shift, and the product puts the attributes in exactly those bytes.
  const uint64_t opaque = (pixels + 0x7F * kVdpEveryByte) >> 7 & kVdpEveryByte;
  return pixels | opaque * attributes;
}

inline void vdpStorePixels(uint8_t* out, uint64_t pixels) { std::memcpy(out, &pixels, sizeof pixels); }
inline uint64_t vdpLoadPixels(const uint8_t* in) {
  uint64_t pixels;
  std::memcpy(&pixels, in, sizeof pixels);
  return pixels;
}

// The pixels of planes A and B on display line y, W of each from column 0. They stay good until
// the next fetch for the same line. Their versions change whenever the pixels do; the versions of
// fetched pixels are never 0.
struct PlaneLines {
  const uint8_t* planeA;
  const uint8_t* planeB;
  uint64_t versionA;
  uint64_t versionB;
};
PlaneLines vdpFetchPlanes(const VdpState& state, PlaneCache& cache, uint32_t y);

// Builds the sprite line buffer for display line y from the sprite attribute table.
void vdpScanSprites(const VdpState& state, SpriteList& list, uint32_t y, uint8_t* spriteLine);
