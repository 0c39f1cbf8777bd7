// Planes A and B of one display line: horizontal scroll whole-screen, per 8-line strip or per
// line, whole-screen vertical scroll, drawn straight from VRAM a cell at a time.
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

// Draws the cells that display columns 0 to width - 1 fall into, starting with the cell that
// holds column 0, and returns where column 0 landed within out.
const uint8_t* fetchPlaneLine(const VdpState& state, uint32_t nameTable, uint32_t widthCells, uint32_t row,
                              uint32_t scroll, uint32_t width, uint8_t* out) {
  const uint32_t firstColumn = (0u - scroll) & (widthCells * 8 - 1);
  const uint32_t fineScroll = firstColumn & 7;
  const uint32_t rowEntries = nameTable + 2 * widthCells * (row / 8);
  uint32_t cell = firstColumn / 8;
  for (uint32_t x = 0; x < fineScroll + width; x += 8) {
    const uint32_t entry = vramWord(state, rowEntries + 2 * cell);
    cell = (cell + 1) & (widthCells - 1);
    const uint32_t patternRow = entry & kPatternVerticalFlip ? 7 - row % 8 : row % 8;
    const uint8_t* pattern = &state.vram[(entry & kPatternIndexMask) * kPatternBytes + 4 * patternRow];
    vdpStorePixels(out + x,
                   vdpDecodePatternRow(pattern, entry & kPatternHorizontalFlip, entry >> 8 & kLayerAttributeMask));
  }
  return out + fineScroll;
}

}  // namespace

void vdpFetchPlanes(const VdpState& state, uint32_t y, PlaneLines& lines) {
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
  lines.planeA =
      fetchPlaneLine(state, nameTableA, widthCells, (verticalA + y) & heightMask, scrollA, width, lines.storageA);
  lines.planeB =
      fetchPlaneLine(state, nameTableB, widthCells, (verticalB + y) & heightMask, scrollB, width, lines.storageB);
}
