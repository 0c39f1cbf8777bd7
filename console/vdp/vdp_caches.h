#pragma once

// What the line renderer keeps from line to line and from frame to frame, so that it redoes only
// what changed: the picture it draws into, the plane lines it fetched, the sprite table walk, and
// each line's colour indexes. None of it is the VDP's state: every cache knows what it was made
// from and checks that before it is trusted (see VramWriteStamps), so a console whose state was
// replaced whole (a snapshot loaded) draws exactly what it would have drawn anyway.
#include <array>
#include <cstdint>

#include "console/picture.h"
#include "console/vdp/vdp_state.h"

constexpr uint32_t kMaxDisplayWidth = kPictureMaxWidth;
constexpr uint32_t kMaxDisplayLines = kPictureMaxLines;

// ---- Planes (vdp_planes.cpp) ------------------------------------------------------------------

// Room for a line of pixels plus the cells that the fine scroll cuts at either end.
constexpr uint32_t kPlaneLineSize = kMaxDisplayWidth + 16;

// Which plane line a display line shows.
struct PlaneRow {
  uint32_t nameTable;
  uint32_t widthCells;
  uint32_t row;  // pixel row within the plane
  uint32_t scroll;
  uint32_t width;  // display columns

  bool operator==(const PlaneRow&) const = default;

  // The same row of the same plane, whatever the scroll and the width of the display.
  bool SameRow(const PlaneRow& other) const {
    return nameTable == other.nameTable && widthCells == other.widthCells && row == other.row;
  }
  // Where its name table row starts. The row holds 64, 128 or 256 bytes at a multiple of its size,
  // all in one page of VRAM.
  uint32_t Entries() const { return nameTable + 2 * widthCells * (row / 8); }
  // The column of the first pixel shown within its cell, and that cell.
  uint32_t FineScroll() const { return (0u - scroll) & 7; }
  uint32_t FirstCell() const { return ((0u - scroll) & (widthCells * 8 - 1)) / 8; }
  // The cells from the first one on that display columns 0 to width - 1 fall into.
  uint32_t Cells() const { return (FineScroll() + width + 7) / 8; }
};

// The last pixels fetched for one display line of one plane, with where they came from: the
// name table row and scroll they were drawn for and the pages of VRAM they read. `fetches`
// counts the fetches of the plane cache it belongs to and numbers the versions.
class KeptLine {
 public:
  const uint8_t* Pixels(const VdpState& state, const PlaneRow& wanted, uint64_t& fetches);
  uint64_t Version() const { return version_; }

 private:
  void Fetch(const VdpState& state, const PlaneRow& wanted, uint64_t& fetches);
  void Scroll(const VdpState& state, const PlaneRow& wanted, uint64_t& fetches);
  void Fetched(const VdpState& state, const PlaneRow& wanted, uint64_t& fetches);
  bool Overwritten(const VdpState& state);

  bool kept_ = false;
  PlaneRow row_{};
  uint32_t rowPage_ = 0;
  bool patternPagesKnown_ = false;
  uint64_t patternPages_ = 0;
  uint64_t fetchedAt_ = 0;
  uint64_t version_ = 0;
  std::array<uint8_t, kPlaneLineSize> pixels_{};
};

struct PlaneCache {
  std::array<KeptLine, kMaxDisplayLines> a{};
  std::array<KeptLine, kMaxDisplayLines> b{};
  uint64_t fetches = 0;  // pixels fetched so far, which numbers the versions of the kept lines
};

// ---- Sprites (vdp_sprites.cpp) ----------------------------------------------------------------

constexpr uint32_t kMaxSpritesWalked = 80;

struct SpriteEntry {
  uint32_t y;
  uint32_t widthCells;
  uint32_t heightCells;
  uint32_t link;
  uint32_t attributes;
  uint32_t x;
  uint32_t index;  // its place in the table
};

// The entries a walk of the table visits, in link order: read once and then used for every line
// for as long as the table's page of VRAM is not written (see VramWriteStamps). Links reach
// entries 0 to 63 only, 512 bytes at a multiple of 512: one page.
class SpriteList {
 public:
  const SpriteEntry* begin() const { return entries_.data(); }
  const SpriteEntry* end() const { return entries_.data() + count_; }

  void Follow(const VdpState& state, uint32_t table);

 private:
  bool read_ = false;
  uint32_t table_ = 0;
  uint64_t readAt_ = 0;
  uint32_t count_ = 0;
  std::array<SpriteEntry, kMaxSpritesWalked> entries_{};
};

// ---- Lines (vdp_renderer.cpp) -----------------------------------------------------------------

// Columns are composed sixteen at a time, as byte vectors of the compiler's. Comparisons give
// 0 or -1 (all ones) in each byte, which the selects use as masks.
constexpr uint32_t kColumnsAtOnce = 16;
using PixelVector = uint8_t __attribute__((vector_size(kColumnsAtOnce)));
using RankVector = int8_t __attribute__((vector_size(kColumnsAtOnce)));

constexpr uint32_t kVdpColours = kVdpCramSize / 2;

// The colour of each CRAM entry as a picture pixel, and the CRAM it was built from.
struct PictureColours {
  std::array<uint32_t, kVdpColours> pixels{};
  std::array<uint8_t, kVdpCramSize> source{};
  uint64_t builds = 0;  // how many times it has been built
};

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
// renderer writes the picture. So a line whose indexes and palette are those it was last drawn
// with already holds its pixels; many lines of a frame are the same as in the one before, and
// most of them come from the same plane lines and sprites. Each line's indexes are composed,
// when their sources changed, over the ones it was drawn with, noting any change on the way.
class DrawnLine {
 public:
  uint8_t* Colours() { return colours_.data(); }

  // Whether the indexes stored were composed from these sources; if not, records them as those
  // the indexes are about to be composed from.
  bool ComposedFrom(const LineSources& sources, const uint8_t* sprites);
  // Puts 16 indexes in place from column x on.
  void Store(uint32_t x, PixelVector indexes);
  // Whether the line already shows the indexes now stored, in the current colours; records that
  // it will once drawn.
  bool Shows(const PictureColours& colours);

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

// ---- The renderer -----------------------------------------------------------------------------

struct VdpRenderer {
  alignas(64) std::array<uint32_t, kPicturePixels> picture{};
  PictureColours colours;
  // The sprite pixels of the line being drawn, built at the end of the line before.
  std::array<uint8_t, kMaxDisplayWidth> spriteLine{};
  std::array<DrawnLine, kMaxDisplayLines> lines{};
  PlaneCache planes;
  SpriteList sprites;
};
