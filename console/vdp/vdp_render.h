#pragma once

#include <cstdint>

#include "console/vdp/vdp_state.h"

constexpr uint32_t kMaxDisplayWidth = 320;
constexpr uint32_t kMaxDisplayLines = 240;

// Layer pixels, as the planes and the sprite line buffer hand them to the compositor: 0 is
// transparent; otherwise bit 7 is the priority, bits 6..5 the palette line and bits 3..0 the
// colour (never 0). A name table entry's and a sprite attribute's high byte AND 0xE0 give
// exactly the upper bits.
constexpr uint8_t kLayerAttributeMask = 0xE0;

// Decodes the 8 pixels of one pattern row (4 bytes, two pixels each, high nibble first), laid
// out right to left under horizontal flip.
inline void vdpDecodePatternRow(const uint8_t* row, bool horizontalFlip, uint8_t attributes, uint8_t* out) {
  const uint32_t bits = static_cast<uint32_t>(row[0]) << 24 | row[1] << 16 | row[2] << 8 | row[3];
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t shift = horizontalFlip ? 4 * i : 28 - 4 * i;
    const uint32_t nibble = bits >> shift & 0xF;
    out[i] = nibble ? static_cast<uint8_t>(nibble | attributes) : 0;
  }
}

// Room for a line of pixels plus the partly scrolled-out cell on either side.
constexpr uint32_t kPlaneLineSize = kMaxDisplayWidth + 16;

// The pixels of planes A and B on display line y, W of each from column 0.
struct PlaneLines {
  const uint8_t* planeA;
  const uint8_t* planeB;
  uint8_t storageA[kPlaneLineSize];
  uint8_t storageB[kPlaneLineSize];
};
void vdpFetchPlanes(const VdpState& state, uint32_t y, PlaneLines& lines);

// Builds the sprite line buffer for display line y from the sprite attribute table.
void vdpScanSprites(const VdpState& state, uint32_t y, uint8_t* spriteLine);
