// The line renderer: backdrop, planes and sprites of one display line composed by priority into
// the picture, one pixel per console pixel.
#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "console/console.h"
#include "console/fatal.h"
#include "console/vdp/vdp_render.h"

namespace {

constexpr std::array<uint8_t, kMaxDisplayWidth> kTransparentLine{};

PixelVector loadColumns(const uint8_t* pixels) {
  PixelVector columns;
  std::memcpy(&columns, pixels, sizeof columns);
  return columns;
}

PixelVector select(RankVector mask, PixelVector chosen, PixelVector other) {
  const auto bits = reinterpret_cast<PixelVector&>(mask);
  return (bits & chosen) | (~bits & other);
}

// The ranks the layers record in the priority buffer when they draw. A layer draws over a column
// only while the rank recorded there is below its own; the backdrop's rank is 0. A pixel with
// the priority bit ranks low | high: a sprite's above plane A's above plane B's, then the low
// ones in the same order. All stay below 128, so signed byte comparisons order them.
struct Ranks {
  int8_t low;
  int8_t high;
  // Transparent pixels are 0 in all bits, the priority bit (bit 7) included.
  RankVector of(PixelVector pixels) const {
    const RankVector opaque = pixels != 0;
    const RankVector priority = reinterpret_cast<RankVector&>(pixels) < 0;
    return (opaque & low) | (priority & high);
  }
};
constexpr Ranks kPlaneARanks{2, 32};
constexpr Ranks kPlaneBRanks{1, 16};
constexpr Ranks kSpriteRanks{4, 64};

// The layer pixels that show: plane A, plane B and then the sprite each draw over what the ones
// before left below their own rank.
PixelVector visiblePixels(PixelVector planeA, PixelVector planeB, PixelVector sprite, PixelVector backdrop) {
  const RankVector rankA = kPlaneARanks.of(planeA);
  const RankVector rankB = kPlaneBRanks.of(planeB);
  const RankVector bOverA = rankB > rankA;
  const PixelVector shown = select(bOverA, planeB, select(rankA > 0, planeA, backdrop));
  const RankVector rank = bOverA ? rankB : rankA;
  return select(kSpriteRanks.of(sprite) > rank, sprite, shown);
}

// Components 0, 32 ... 224 from the three bits each of a CRAM colour word.
uint32_t pixelFromColour(uint32_t colour) {
  const uint32_t red = colour >> 1 & 7;
  const uint32_t green = colour >> 5 & 7;
  const uint32_t blue = colour >> 9 & 7;
  return (red * 32) << 16 | (green * 32) << 8 | blue * 32;
}

void rebuildColours(const VdpState& state, PictureColours& colours) {
  colours.source = state.cram;
  ++colours.builds;
  for (uint32_t i = 0; i < kVdpColours; ++i) {
    colours.pixels[i] = pixelFromColour(static_cast<uint32_t>(state.cram[2 * i]) << 8 | state.cram[2 * i + 1]);
  }
}

// CRAM index of a layer pixel: palette line × 16 + colour.
template <typename Pixels>
Pixels paletteIndex(Pixels pixels) {
  return (pixels >> 1 & 0x30) | (pixels & 0x0F);
}

// Register 7 in the layer pixel format, so the backdrop goes through the same lookup.
uint8_t backdropPixel(const VdpState& state) {
  const uint8_t colour = state.registers[7];
  return static_cast<uint8_t>((colour & 0x30) << 1 | (colour & 0x0F));
}

}  // namespace

bool DrawnLine::ComposedFrom(const LineSources& sources, const uint8_t* sprites) {
  if (composed_ && sources == sources_ && std::memcmp(sprites, sprites_.data(), sprites_.size()) == 0) return true;
  composed_ = true;
  sources_ = sources;
  std::memcpy(sprites_.data(), sprites, sprites_.size());
  return false;
}

void DrawnLine::Store(uint32_t x, PixelVector indexes) {
  changed_ |= indexes != loadColumns(colours_.data() + x);
  std::memcpy(colours_.data() + x, &indexes, sizeof indexes);
}

bool DrawnLine::Shows(const PictureColours& colours) {
  uint64_t halves[2];
  std::memcpy(halves, &changed_, sizeof halves);
  changed_ = PixelVector{};
  // Colours rebuilt since often are the same (a raster effect that changes them line by line does
  // so the same way in every frame).
  if (paletteBuild_ != colours.builds) {
    paletteBuild_ = colours.builds;
    if (palette_ != colours.source) {
      palette_ = colours.source;
      drawn_ = false;
    }
  }
  const bool same = drawn_ && (halves[0] | halves[1]) == 0;
  drawn_ = true;
  return same;
}

void vdpClearSpriteLine(Console& console) { console.vdp.renderer.spriteLine.fill(0); }

void vdpRenderLine(Console& console, uint32_t y) {
  if (y >= kMaxDisplayLines) consoleFatal("vdpRenderLine() - Line %u out of range", y);
  std::lock_guard guard(console.vdp.lock);
  VdpState& state = console.vdp.state;
  VdpRenderer& renderer = console.vdp.renderer;
  if (state.paletteChanged) {
    rebuildColours(state, renderer.colours);
    state.paletteChanged = false;
  }

  const PlaneLines planes = state.displayEnabled()
                                ? vdpFetchPlanes(state, renderer.planes, y)
                                : PlaneLines{kTransparentLine.data(), kTransparentLine.data(), 0, 0};

  const uint8_t backdrop = backdropPixel(state);
  const uint32_t width = state.displayWidth();
  DrawnLine& line = renderer.lines[y];
  const uint8_t* spriteLine = renderer.spriteLine.data();
  if (!line.ComposedFrom({planes.versionA, planes.versionB, backdrop, width}, spriteLine)) {
    const PixelVector backdrops = PixelVector{} + backdrop;  // in every column
    for (uint32_t x = 0; x < width; x += kColumnsAtOnce) {
      const PixelVector shown = visiblePixels(loadColumns(planes.planeA + x), loadColumns(planes.planeB + x),
                                              loadColumns(spriteLine + x), backdrops);
      line.Store(x, paletteIndex(shown));
    }
    // The backdrop spans the 320 columns in the narrow mode as well.
    for (uint32_t x = width; x < kMaxDisplayWidth; x += kColumnsAtOnce) line.Store(x, paletteIndex(backdrops));
  }
  if (!line.Shows(renderer.colours)) {
    // Indexes read eight at a time: a byte at a time, the compiler turns the lookups into a chain
    // of vector shuffles that costs more than it saves.
    const uint8_t* colours = line.Colours();
    uint32_t* row = &renderer.picture[y * kPictureMaxWidth];
    for (uint32_t x = 0; x < kMaxDisplayWidth; x += 8) {
      uint64_t eight;
      std::memcpy(&eight, colours + x, sizeof eight);
      for (uint32_t k = 0; k < 8; ++k, eight >>= 8) row[x + k] = renderer.colours.pixels[eight & 0xFF];
    }
  }

  vdpScanSprites(state, renderer.sprites, y + 1, renderer.spriteLine.data());
}

// A CRAM that was not changed since the colours were last built is the one they were built from,
// so building them anew here is what the renderer itself would have had.
void vdpStateReplaced(Console& console) {
  std::lock_guard guard(console.vdp.lock);
  VdpState& state = console.vdp.state;
  state.vramWrites.Renew();
  rebuildColours(state, console.vdp.renderer.colours);
}

// Register 1 bit 3 selects 240 lines, register 12 bit 0 320 columns (see VdpState). The border
// is register 7's colour in the CRAM as it now stands.
ConsolePicture vdpPicture(Console& console) {
  std::lock_guard guard(console.vdp.lock);
  const VdpState& state = console.vdp.state;
  const uint8_t backdrop = state.registers[7] & 0x3F;
  const uint32_t border = pixelFromColour(static_cast<uint32_t>(state.cram[2 * backdrop]) << 8 | state.cram[2 * backdrop + 1]);
  const uint32_t lines = (state.registers[1] & 0x08) != 0 ? kPictureMaxLines : kPictureShownLines;
  return {console.vdp.renderer.picture.data(), state.displayWidth(), lines, border};
}
