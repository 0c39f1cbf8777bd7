// Planes A and B of one display line: horizontal scroll whole-screen, per 8-line strip or per
// line, whole-screen vertical scroll, drawn straight from VRAM a cell at a time.
//
// Most lines of a plane are what they were in the frame before: same place in the plane, same
// scroll, same cells and patterns. So each display line keeps the last pixels fetched for it,
// with where they came from: the name table row and scroll they were drawn for and the pages of
// VRAM they read. They are drawn again only when one of those differs or one of the pages has
// been written since (see VramWriteStamps).
#include <array>

#include "console/vdp/vdp_render.h"

namespace {

constexpr uint32_t kScrollMask = 0x07FF;
// Room for a line of pixels plus the cells that the fine scroll cuts at either end.
constexpr uint32_t kPlaneLineSize = kMaxDisplayWidth + 16;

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

// Which plane line a display line shows.
struct PlaneRow {
  uint32_t nameTable;
  uint32_t widthCells;
  uint32_t row;  // pixel row within the plane
  uint32_t scroll;
  uint32_t width;  // display columns

  bool operator==(const PlaneRow&) const = default;

  // Where its name table row starts. The row holds 64, 128 or 256 bytes at a multiple of its size,
  // all in one page of VRAM.
  uint32_t Entries() const { return nameTable + 2 * widthCells * (row / 8); }
};

// The name table entries of the cells that display columns 0 to width - 1 fall into, starting
// with the cell that holds column 0, each with where its eight pixels go.
template <typename Visit>
void forEachCell(const VdpState& state, const PlaneRow& wanted, uint32_t fineScroll, Visit visit) {
  const uint32_t cellMask = wanted.widthCells - 1;
  const uint32_t rowEntries = wanted.Entries();
  uint32_t cell = ((0u - wanted.scroll) & (wanted.widthCells * 8 - 1)) / 8;
  const uint32_t end = fineScroll + wanted.width;
  for (uint32_t x = 0; x < end; x += 8) {
    visit(x, vramWord(state, rowEntries + 2 * cell));
    cell = (cell + 1) & cellMask;
  }
}

// Pixels fetched so far, which numbers the versions of the kept lines.
uint64_t fetches = 0;

class KeptLine {
 public:
  const uint8_t* Pixels(const VdpState& state, const PlaneRow& wanted) {
    if (!kept_ || !(row_ == wanted) || Overwritten(state)) Fetch(state, wanted);
    return pixels_.data() + fineScroll_;
  }
  uint64_t Version() const { return version_; }

 private:
  void Fetch(const VdpState& state, const PlaneRow& wanted) {
    fineScroll_ = (0u - wanted.scroll) & 7;
    const uint32_t patternRow = wanted.row % 8;
    uint8_t* out = pixels_.data();
    forEachCell(state, wanted, fineScroll_, [&](uint32_t x, uint32_t entry) {
      const uint32_t rowInPattern = entry & kPatternVerticalFlip ? 7 - patternRow : patternRow;
      const uint8_t* pattern = &state.vram[(entry & kPatternIndexMask) * kPatternBytes + 4 * rowInPattern];
      vdpStorePixels(out + x,
                     vdpDecodePatternRow(pattern, entry & kPatternHorizontalFlip, entry >> 8 & kLayerAttributeMask));
    });
    kept_ = true;
    row_ = wanted;
    rowPage_ = vramPage(wanted.Entries());
    patternPagesKnown_ = false;
    fetchedAt_ = VramWriteStamps::Now();
    version_ = ++fetches;
  }

  // The pages of the patterns are worked out only once the line is wanted again, and from the
  // name table entries as they are then, which are those it was fetched with if their page has
  // not been written since; a line that is drawn once costs nothing more.
  bool Overwritten(const VdpState& state) {
    if (state.vramWrites.Of(rowPage_) > fetchedAt_) return true;
    if (!patternPagesKnown_) {
      static_assert(VramWriteStamps::kPages <= 64, "a page is a bit of a 64-bit word");
      uint64_t pages = 0;
      forEachCell(state, row_, fineScroll_, [&](uint32_t, uint32_t entry) {
        pages |= uint64_t{1} << vramPage((entry & kPatternIndexMask) * kPatternBytes);
      });
      patternPages_ = pages;
      patternPagesKnown_ = true;
    }
    for (uint64_t pages = patternPages_; pages != 0; pages &= pages - 1) {
      if (state.vramWrites.Of(static_cast<uint32_t>(__builtin_ctzll(pages))) > fetchedAt_) return true;
    }
    return false;
  }

  bool kept_ = false;
  PlaneRow row_{};
  uint32_t fineScroll_ = 0;
  uint32_t rowPage_ = 0;
  bool patternPagesKnown_ = false;
  uint64_t patternPages_ = 0;
  uint64_t fetchedAt_ = 0;
  uint64_t version_ = 0;
  std::array<uint8_t, kPlaneLineSize> pixels_{};
};

std::array<KeptLine, kMaxDisplayLines> keptA;
std::array<KeptLine, kMaxDisplayLines> keptB;

}  // namespace

PlaneLines vdpFetchPlanes(const VdpState& state, uint32_t y) {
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
  KeptLine& a = keptA[y];
  KeptLine& b = keptB[y];
  const uint8_t* planeA = a.Pixels(state, {nameTableA, widthCells, (verticalA + y) & heightMask, scrollA, width});
  const uint8_t* planeB = b.Pixels(state, {nameTableB, widthCells, (verticalB + y) & heightMask, scrollB, width});
  return {planeA, planeB, a.Version(), b.Version()};
}
