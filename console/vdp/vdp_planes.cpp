// Planes A and B of one display line: horizontal scroll whole-screen, per 8-line strip or per
// line, whole-screen vertical scroll, drawn straight from VRAM a cell at a time.
//
// Most lines of a plane are what they were in the frame before: same place in the plane, same
// scroll, same cells and patterns. So each display line keeps the last pixels fetched for it,
// with where they came from: the name table row and scroll they were drawn for and the pages of
// VRAM they read. They are drawn again only when one of those differs or one of the pages has
// been written since (see VramWriteStamps); a line whose plane only moved sideways moves the
// cells it still shows and fetches the rest.
#include <array>
#include <cstring>

#include "console/vdp/vdp_render.h"

namespace {

constexpr uint32_t kScrollMask = 0x07FF;

// Plane width and height in cells from their codes in register 16.
uint32_t planeCells(uint32_t code) {
  switch (code) {
    case 1:
      return 64;
    case 3:
      return 128;
    default:
      return 32;
  }
}

// Word at an even VRAM address, modulo the VRAM size.
uint32_t vramWord(const VdpState& state, uint32_t address) {
  const uint32_t at = address & kVramWordMask;
  return static_cast<uint32_t>(state.vram[at]) << 8 | state.vram[at + 1];
}

uint32_t vramPage(uint32_t address) { return (address & (kVdpVramSize - 1)) >> VramWriteStamps::kPageShift; }

// The cells a plane row shows, from the first one on: each with the place of its eight pixels
// and its column in the plane. (The row comes by value: a copy that pixel stores cannot reach
// stays in registers.)
template <typename Visit>
void forEachCell(const PlaneRow row, Visit visit) {
  const uint32_t cellMask = row.widthCells - 1;
  uint32_t cell = row.FirstCell();
  const uint32_t end = row.FineScroll() + row.width;
  for (uint32_t x = 0; x < end; x += 8) {
    visit(x, cell);
    cell = (cell + 1) & cellMask;
  }
}

uint64_t cellPixels(const VdpState& state, uint32_t entry, uint32_t patternRow) {
  const uint32_t rowInPattern = entry & kPatternVerticalFlip ? 7 - patternRow : patternRow;
  const uint8_t* pattern = &state.vram[(entry & kPatternIndexMask) * kPatternBytes + 4 * rowInPattern];
  return vdpDecodePatternRow(pattern, entry & kPatternHorizontalFlip, entry >> 8 & kLayerAttributeMask);
}

// The page of VRAM that holds the pattern of a name table entry, as a bit.
uint64_t patternPage(uint32_t entry) {
  static_assert(VramWriteStamps::kPages <= 64, "a page is a bit of a 64-bit word");
  return uint64_t{1} << vramPage((entry & kPatternIndexMask) * kPatternBytes);
}

}  // namespace

const uint8_t* KeptLine::Pixels(const VdpState& state, const PlaneRow& wanted, uint64_t& fetches) {
  if (!kept_) {
    Fetch(state, wanted, fetches);
  } else if (!(row_ == wanted)) {
    if (row_.SameRow(wanted) && !Overwritten(state)) {
      Scroll(state, wanted, fetches);
    } else {
      Fetch(state, wanted, fetches);
    }
  } else if (Overwritten(state)) {
    Fetch(state, wanted, fetches);
  }
  return pixels_.data() + wanted.FineScroll();
}

void KeptLine::Fetch(const VdpState& state, const PlaneRow& wanted, uint64_t& fetches) {
  const uint32_t patternRow = wanted.row % 8;
  const uint32_t entries = wanted.Entries();
  uint8_t* out = pixels_.data();
  forEachCell(wanted, [&](uint32_t x, uint32_t cell) {
    vdpStorePixels(out + x, cellPixels(state, vramWord(state, entries + 2 * cell), patternRow));
  });
  Fetched(state, wanted, fetches);
  patternPagesKnown_ = false;
}

// The same plane row scrolled elsewhere (the usual change when a plane moves sideways): the
// cells that both scrolls show are moved, only the others fetched. The kept ones are still what
// VRAM holds (see Overwritten, which has just worked out their pages; the new cells' pages join
// them, and the pages of cells scrolled away stay among them, which can only cost a fetch).
void KeptLine::Scroll(const VdpState& state, const PlaneRow& wanted, uint64_t& fetches) {
  const std::array<uint8_t, kPlaneLineSize> kept = pixels_;
  const uint32_t cellMask = wanted.widthCells - 1;
  const uint32_t keptFirst = row_.FirstCell();
  const uint32_t keptCells = row_.Cells();
  const uint32_t patternRow = wanted.row % 8;
  const uint32_t entries = wanted.Entries();
  uint8_t* out = pixels_.data();
  forEachCell(wanted, [&](uint32_t x, uint32_t cell) {
    const uint32_t keptCell = (cell - keptFirst) & cellMask;
    if (keptCell < keptCells) {
      std::memcpy(out + x, kept.data() + 8 * keptCell, 8);
    } else {
      const uint32_t entry = vramWord(state, entries + 2 * cell);
      vdpStorePixels(out + x, cellPixels(state, entry, patternRow));
      patternPages_ |= patternPage(entry);
    }
  });
  Fetched(state, wanted, fetches);
}

void KeptLine::Fetched(const VdpState& state, const PlaneRow& wanted, uint64_t& fetches) {
  kept_ = true;
  row_ = wanted;
  rowPage_ = vramPage(wanted.Entries());
  fetchedAt_ = state.vramWrites.Now();
  version_ = ++fetches;
}

// The pages of the patterns are worked out only once the line is wanted again, and from the
// name table entries as they are then, which are those it was fetched with if their page has
// not been written since; a line that is drawn once costs nothing more.
bool KeptLine::Overwritten(const VdpState& state) {
  if (state.vramWrites.Of(rowPage_) > fetchedAt_) return true;
  if (!patternPagesKnown_) {
    uint64_t pages = 0;
    const uint32_t entries = row_.Entries();
    forEachCell(row_, [&](uint32_t, uint32_t cell) { pages |= patternPage(vramWord(state, entries + 2 * cell)); });
    patternPages_ = pages;
    patternPagesKnown_ = true;
  }
  for (uint64_t pages = patternPages_; pages != 0; pages &= pages - 1) {
    if (state.vramWrites.Of(static_cast<uint32_t>(__builtin_ctzll(pages))) > fetchedAt_) return true;
  }
  return false;
}

PlaneLines vdpFetchPlanes(const VdpState& state, PlaneCache& cache, uint32_t y) {
  const auto& registers = state.registers;
  const uint32_t scrollTable = (registers[13] & 0x3Fu) * 1024;
  uint32_t scrollEntry;
  switch (registers[11] & 3) {
    case 3:
      scrollEntry = scrollTable + 4 * y;
      break;
    case 2:
      scrollEntry = scrollTable + 32 * (y / 8);
      break;
    default:
      scrollEntry = scrollTable;
      break;
  }
  const uint32_t scrollA = vramWord(state, scrollEntry) & kScrollMask;
  const uint32_t scrollB = vramWord(state, scrollEntry + 2) & kScrollMask;

  const uint32_t widthCells = planeCells(registers[16] & 3);
  const uint32_t heightMask = planeCells(registers[16] >> 4 & 3) * 8 - 1;
  const uint32_t verticalA = static_cast<uint32_t>(state.vsram[0]) << 8 | state.vsram[1];
  const uint32_t verticalB = static_cast<uint32_t>(state.vsram[2]) << 8 | state.vsram[3];

  const uint32_t width = state.displayWidth();
  const uint32_t nameTableA = (registers[2] & 0x38u) * 1024;
  const uint32_t nameTableB = registers[4] * 8192u % kVdpVramSize;
  KeptLine& a = cache.a[y];
  KeptLine& b = cache.b[y];
  const uint8_t* planeA =
      a.Pixels(state, {nameTableA, widthCells, (verticalA + y) & heightMask, scrollA, width}, cache.fetches);
  const uint8_t* planeB =
      b.Pixels(state, {nameTableB, widthCells, (verticalB + y) & heightMask, scrollB, width}, cache.fetches);
  return {planeA, planeB, a.Version(), b.Version()};
}
