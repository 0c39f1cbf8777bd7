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
// Each colour twice, as the two frame-buffer pixels of a console pixel.
std::array<uint64_t, kColours> palettePairs{};
// The CRAM that the palette pairs were built from, and how many times they have been built.
std::array<uint8_t, kVdpCramSize> paletteSource{};
uint64_t paletteBuilds = 0;
std::array<uint8_t, kMaxDisplayWidth> spriteLine{};
constexpr std::array<uint8_t, kMaxDisplayWidth> kTransparentLine{};

// Columns are composed sixteen at a time, as byte vectors of the compiler's. Comparisons give
// 0 or -1 (all ones) in each byte, which the selects below use as masks.
constexpr uint32_t kColumnsAtOnce = 16;
using PixelVector = uint8_t __attribute__((vector_size(kColumnsAtOnce)));
using RankVector = int8_t __attribute__((vector_size(kColumnsAtOnce)));

PixelVector loadColumns(const uint8_t* pixels) {
  PixelVector columns;
  std::memcpy(&columns, pixels, sizeof columns);
  return columns;
}

PixelVector select(RankVector mask, PixelVector chosen, PixelVector other) {
  const auto bits = reinterpret_cast<PixelVector&>(mask);
  return (bits & chosen) | (~bits & other);
}

// What a line's CRAM indexes are composed from: the two plane lines, by the versions of their
// pixels, the sprite line, the backdrop and the width.
struct LineSources {
  uint64_t planeA;
  uint64_t planeB;
  uint8_t backdrop;
  uint32_t width;

  bool operator==(const LineSources&) const = default;
};

// A line's pixels follow from its CRAM indexes and the palette alone, and nothing but the
// renderer writes the frame buffer. So a line whose indexes and palette are those it was last
// drawn with already holds its pixels, in both of its rows; many lines of a frame are the same
// as in the one before, and most of them come from the same plane lines and sprites. Each line's
// indexes are composed, when their sources changed, over the ones it was drawn with, noting any
// change on the way.
class DrawnLine {
 public:
  uint8_t* Colours() { return colours_.data(); }

  // Whether the indexes stored were composed from these sources; if not, records them as those
  // the indexes are about to be composed from.
  bool ComposedFrom(const LineSources& sources, const uint8_t* sprites) {
    if (composed_ && sources == sources_ && std::memcmp(sprites, sprites_.data(), sprites_.size()) == 0) return true;
    composed_ = true;
    sources_ = sources;
    std::memcpy(sprites_.data(), sprites, sprites_.size());
    return false;
  }

  // Puts 16 indexes in place from column x on.
  void Store(uint32_t x, PixelVector indexes) {
    changed_ |= indexes != loadColumns(colours_.data() + x);
    std::memcpy(colours_.data() + x, &indexes, sizeof indexes);
  }

  // Whether the line already shows the indexes now stored, in the current palette; records that
  // it will once drawn.
  bool Shows() {
    uint64_t halves[2];
    std::memcpy(halves, &changed_, sizeof halves);
    changed_ = PixelVector{};
    // A palette rebuilt since often holds the same colours (a raster effect that changes them
    // line by line does so the same way in every frame).
    if (paletteBuild_ != paletteBuilds) {
      paletteBuild_ = paletteBuilds;
      if (palette_ != paletteSource) {
        palette_ = paletteSource;
        drawn_ = false;
      }
    }
    const bool same = drawn_ && (halves[0] | halves[1]) == 0;
    drawn_ = true;
    return same;
  }

 private:
  bool composed_ = false;
  LineSources sources_{};
  std::array<uint8_t, kMaxDisplayWidth> sprites_{};
  bool drawn_ = false;
  PixelVector changed_{};
  uint64_t paletteBuild_ = 0;
  std::array<uint8_t, kMaxDisplayWidth> colours_{};
  std::array<uint8_t, kVdpCramSize> palette_{};
};
std::array<DrawnLine, kMaxDisplayLines> drawnLines{};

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

void rebuildPalette(const VdpState& state) {
  paletteSource = state.cram;
  ++paletteBuilds;
  for (uint32_t i = 0; i < kColours; ++i) {
    const uint64_t pixel = pixelFromColour(static_cast<uint32_t>(state.cram[2 * i]) << 8 | state.cram[2 * i + 1]);
    palettePairs[i] = pixel << 32 | pixel;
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

void setPixelPair(uint32_t* row, uint32_t x, uint64_t pair) { std::memcpy(row + kScale * x, &pair, sizeof pair); }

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

  const PlaneLines planes = state.displayEnabled()
                                ? vdpFetchPlanes(state, y)
                                : PlaneLines{kTransparentLine.data(), kTransparentLine.data(), 0, 0};

  uint32_t* row = &frameBuffer[(kScale * (y + kCanvasOrigin)) * kFrameBufferWidth + kScale * kCanvasOrigin];
  const uint8_t backdrop = backdropPixel(state);
  const uint32_t width = state.displayWidth();
  DrawnLine& line = drawnLines[y];
  if (!line.ComposedFrom({planes.versionA, planes.versionB, backdrop, width}, spriteLine.data())) {
    const PixelVector backdrops = PixelVector{} + backdrop;  // in every column
    for (uint32_t x = 0; x < width; x += kColumnsAtOnce) {
      const PixelVector shown = visiblePixels(loadColumns(planes.planeA + x), loadColumns(planes.planeB + x),
                                              loadColumns(spriteLine.data() + x), backdrops);
      line.Store(x, paletteIndex(shown));
    }
    // The backdrop spans the 320 columns in the narrow mode as well.
    for (uint32_t x = width; x < kMaxDisplayWidth; x += kColumnsAtOnce) line.Store(x, paletteIndex(backdrops));
  }
  if (!line.Shows()) {
    // Indexes read eight at a time: a byte at a time, the compiler turns the lookups into a chain
    // of vector shuffles that costs more than it saves.
    const uint8_t* colours = line.Colours();
    for (uint32_t x = 0; x < kMaxDisplayWidth; x += 8) {
      uint64_t eight;
      std::memcpy(&eight, colours + x, sizeof eight);
      for (uint32_t k = 0; k < 8; ++k, eight >>= 8) setPixelPair(row, x + k, palettePairs[eight & 0xFF]);
    }
    std::memcpy(row + kFrameBufferWidth, row, kScale * kMaxDisplayWidth * sizeof(uint32_t));
  }

  vdpScanSprites(state, y + 1, spriteLine.data());
}

const uint32_t* vdpFrameBuffer() { return frameBuffer.data(); }
