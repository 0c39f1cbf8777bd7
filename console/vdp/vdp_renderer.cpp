// The line renderer: backdrop, planes and sprites of one display line composed by priority into
// the frame buffer, each console pixel as a 2 x 2 block.
#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "console/vdp/vdp.h"
#include "console/vdp/vdp_render.h"
#include "vyr/debug/debug.h"

namespace {

constexpr uint32_t kCanvasOrigin = 128;  // console pixel of the canvas where the display starts
constexpr uint32_t kScale = 2;
constexpr uint32_t kColours = kVdpCramSize / 2;

alignas(64) std::array<uint32_t, kFrameBufferWidth * kFrameBufferHeight> frameBuffer{};
std::array<uint32_t, kColours> palette{};
std::array<uint8_t, kMaxDisplayWidth> spriteLine{};
constexpr std::array<uint8_t, kMaxDisplayWidth> kTransparentLine{};

// The ranks the layers record in the priority buffer when they draw. A layer draws over a column
// only while the rank recorded there is below its own; the backdrop's rank is 0.
struct Ranks {
  uint8_t low;
  uint8_t high;
  // Transparent pixels are 0 in all bits, the priority bit included.
  uint8_t of(uint8_t pixel) const { return static_cast<uint8_t>((pixel != 0) * low + (pixel >> 7) * (high - low)); }
};
constexpr Ranks kPlaneARanks{2, 32};
constexpr Ranks kPlaneBRanks{1, 16};
constexpr Ranks kSpriteRanks{4, 64};

// The layer pixel that shows in a column: plane A, plane B and then the sprite each draw over
// what the ones before left below their own rank. Selects without branches, so that the
// compiler composes many columns at once.
uint8_t visiblePixel(uint8_t planeA, uint8_t planeB, uint8_t sprite, uint8_t backdrop) {
  const uint8_t rankA = kPlaneARanks.of(planeA);
  const uint8_t rankB = kPlaneBRanks.of(planeB);
  uint8_t shown = rankA > 0 ? planeA : backdrop;
  shown = rankB > rankA ? planeB : shown;
  const uint8_t rank = rankB > rankA ? rankB : rankA;
  return kSpriteRanks.of(sprite) > rank ? sprite : shown;
}

// Components 0, 32 ... 224 from the three bits each of a CRAM colour word.
uint32_t pixelFromColour(uint32_t colour) {
  const uint32_t red = colour >> 1 & 7;
  const uint32_t green = colour >> 5 & 7;
  const uint32_t blue = colour >> 9 & 7;
  return (red * 32) << 16 | (green * 32) << 8 | blue * 32;
}

void rebuildPalette(const VdpState& state) {
  for (uint32_t i = 0; i < kColours; ++i) {
    palette[i] = pixelFromColour(static_cast<uint32_t>(state.cram[2 * i]) << 8 | state.cram[2 * i + 1]);
  }
}

// CRAM index of a layer pixel: palette line × 16 + colour.
uint32_t paletteIndex(uint8_t pixel) { return (pixel >> 1 & 0x30) | (pixel & 0x0F); }

// Register 7 in the layer pixel format, so the backdrop goes through the same lookup.
uint8_t backdropPixel(const VdpState& state) {
  const uint8_t colour = state.registers[7];
  return static_cast<uint8_t>((colour & 0x30) << 1 | (colour & 0x0F));
}

void setPixelPair(uint32_t* row, uint32_t x, uint32_t colour) {
  row[kScale * x] = colour;
  row[kScale * x + 1] = colour;
}

}  // namespace

void vdpClearSpriteLine() { spriteLine.fill(0); }

void vdpRenderLine(uint32_t y) {
  if (y >= kMaxDisplayLines) vyr::debug::error << "vdpRenderLine() - Line " << y << " out of range" << vyr::debug::end;
  std::lock_guard guard(vdpLock());
  VdpState& state = vdpState();
  if (state.paletteChanged) {
    rebuildPalette(state);
    state.paletteChanged = false;
  }

  PlaneLines planes;
  if (state.displayEnabled()) {
    vdpFetchPlanes(state, y, planes);
  } else {
    planes.planeA = planes.planeB = kTransparentLine.data();
  }

  uint32_t* row = &frameBuffer[(kScale * (y + kCanvasOrigin)) * kFrameBufferWidth + kScale * kCanvasOrigin];
  const uint8_t backdrop = backdropPixel(state);
  const uint32_t width = state.displayWidth();
  uint8_t colours[kMaxDisplayWidth];
  for (uint32_t x = 0; x < width; ++x) {
    colours[x] =
        static_cast<uint8_t>(paletteIndex(visiblePixel(planes.planeA[x], planes.planeB[x], spriteLine[x], backdrop)));
  }
  // The backdrop spans the 320 columns in the narrow mode as well.
  std::fill(colours + width, colours + kMaxDisplayWidth, paletteIndex(backdrop));
  for (uint32_t x = 0; x < kMaxDisplayWidth; ++x) setPixelPair(row, x, palette[colours[x]]);

  vdpScanSprites(state, y + 1, spriteLine.data());
  std::memcpy(row + kFrameBufferWidth, row, kScale * kMaxDisplayWidth * sizeof(uint32_t));
}

const uint32_t* vdpFrameBuffer() { return frameBuffer.data(); }
