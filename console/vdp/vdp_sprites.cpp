// The sprite scan: walks the sprite attribute table in link order and builds the sprite pixels
// of one display line, earlier sprites winning over later ones.
#include <array>
#include <cstring>

#include "console/vdp/vdp_render.h"

namespace {

constexpr uint32_t kSpriteOffset = 128;  // sprite coordinate of display line and column 0
constexpr uint32_t kEntryBytes = 8;

SpriteEntry readEntry(const VdpState& state, uint32_t table, uint32_t index) {
  // Entries start at multiples of 8 below 64 KB, so all 8 bytes lie inside VRAM.
  const uint8_t* bytes = &state.vram[(table + kEntryBytes * index) % kVdpVramSize];
  return SpriteEntry{
      .y = (bytes[0] << 8 | bytes[1]) & 0x1FFu,
      .widthCells = (bytes[2] >> 2 & 3u) + 1,
      .heightCells = (bytes[2] & 3u) + 1,
      .link = bytes[3] & 0x3Fu,
      .attributes = static_cast<uint32_t>(bytes[4] << 8 | bytes[5]),
      .x = (bytes[6] << 8 | bytes[7]) & 0x1FFu,
      .index = index,
  };
}

void drawSprite(const VdpState& state, const SpriteEntry& sprite, uint32_t line, uint8_t* spriteLine) {
  uint32_t row = line - sprite.y;
  // Flipped vertically, the rows are read from the bottom, which also takes the cells bottom-up.
  if (sprite.attributes & kPatternVerticalFlip) row = 8 * sprite.heightCells - 1 - row;
  const bool horizontalFlip = sprite.attributes & kPatternHorizontalFlip;
  const uint8_t attributes = sprite.attributes >> 8 & kLayerAttributeMask;
  for (uint32_t cell = 0; cell < sprite.widthCells; ++cell) {
    // Sprite patterns run down each column of cells first.
    const uint32_t pattern = (sprite.attributes & kPatternIndexMask) + row / 8 + cell * sprite.heightCells;
    const uint32_t address = pattern * kPatternBytes % kVdpVramSize + 4 * (row % 8);
    const uint64_t pixels = vdpDecodePatternRow(&state.vram[address], horizontalFlip, attributes);
    if (pixels == 0) continue;
    // Wraps to a large value left of the display.
    const uint32_t left = sprite.x + 8 * (horizontalFlip ? sprite.widthCells - 1 - cell : cell) - kSpriteOffset;
    if (left <= kMaxDisplayWidth - 8) {
      // The whole cell is on the line: fill the empty bytes of the eight at once.
      const uint64_t drawn = vdpLoadPixels(spriteLine + left);
      vdpStorePixels(spriteLine + left, drawn | (pixels & ~vdpOpaqueMask(drawn)));
    } else {
      for (uint32_t i = 0; i < 8; ++i) {
        const uint8_t pixel = static_cast<uint8_t>(pixels >> 8 * i);
        const uint32_t column = left + i;
        if (pixel != 0 && column < kMaxDisplayWidth && spriteLine[column] == 0) spriteLine[column] = pixel;
      }
    }
  }
}

}  // namespace

void SpriteList::Follow(const VdpState& state, uint32_t table) {
  const uint32_t page = table >> VramWriteStamps::kPageShift;
  if (read_ && table == table_ && state.vramWrites.Of(page) <= readAt_) return;
  count_ = 0;
  uint32_t index = 0;
  for (uint32_t walked = 0; walked < kMaxSpritesWalked; ++walked) {
    const SpriteEntry& entry = entries_[count_++] = readEntry(state, table, index);
    if (entry.link == 0) break;
    index = entry.link;
  }
  read_ = true;
  table_ = table;
  readAt_ = state.vramWrites.Now();
}

void vdpScanSprites(const VdpState& state, SpriteList& spriteList, uint32_t y, uint8_t* spriteLine) {
  if (!state.displayEnabled()) {
    std::memset(spriteLine, 0, kMaxDisplayWidth);
    return;
  }
  std::memset(spriteLine, 0, state.displayWidth());
  const uint32_t line = y + kSpriteOffset;
  spriteList.Follow(state, state.registers[5] * 512u % kVdpVramSize);
  uint32_t budget = state.wideMode() ? 20 : 16;
  for (const SpriteEntry& sprite : spriteList) {
    if (sprite.y <= line && line < sprite.y + 8 * sprite.heightCells) {
      // A sprite at X = 0 reached through a link masks every later sprite on the line.
      if (sprite.x == 0 && sprite.index != 0) return;
      drawSprite(state, sprite, line, spriteLine);
      if (--budget == 0) return;
    }
  }
}
