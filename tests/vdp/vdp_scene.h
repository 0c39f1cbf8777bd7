#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"

// Builds VDP scenes the way a game does, through the port space, and reads back the picture.
// Every helper goes through vdpWriteByte / vdpReadByte one byte at a time.
namespace vdp_scene {

// Port offsets.
constexpr uint32_t kData = 0;
constexpr uint32_t kControl = 4;

// Access codes as a game writes them into a command.
constexpr uint32_t kVramRead = 0x00;
constexpr uint32_t kVramWrite = 0x01;
constexpr uint32_t kCramWrite = 0x03;
constexpr uint32_t kVsramRead = 0x04;
constexpr uint32_t kVsramWrite = 0x05;
constexpr uint32_t kCramRead = 0x08;
constexpr uint32_t kDma = 0x20;

// CRAM colour word from three-bit components.
constexpr uint16_t colour(uint32_t red, uint32_t green, uint32_t blue) {
  return static_cast<uint16_t>(blue << 9 | green << 5 | red << 1);
}
// The picture's pixel that colour word turns into.
constexpr uint32_t pixelOf(uint32_t red, uint32_t green, uint32_t blue) {
  return red * 32 << 16 | green * 32 << 8 | blue * 32;
}

// A display with planes and sprites on: H40, plane A at 0xC000, plane B at 0xE000, sprites at
// 0xD800, horizontal scroll at 0xFC00, planes of 64 x 32 cells, auto-increment 2.
constexpr uint32_t kPlaneA = 0xC000;
constexpr uint32_t kPlaneB = 0xE000;
constexpr uint32_t kSprites = 0xD800;
constexpr uint32_t kHScroll = 0xFC00;
constexpr uint32_t kPlaneWidthCells = 64;

// Name table entry bits.
constexpr uint16_t kPriority = 0x8000;
constexpr uint16_t kVerticalFlip = 0x1000;
constexpr uint16_t kHorizontalFlip = 0x0800;
constexpr uint16_t entry(uint32_t pattern, uint32_t paletteLine = 0, uint16_t flags = 0) {
  return static_cast<uint16_t>(flags | paletteLine << 13 | pattern);
}

// Sprite attribute table entry n; x and y in sprite coordinates (128 = first display column/line).
struct Sprite {
  uint32_t x;
  uint32_t y;
  uint32_t widthCells = 1;
  uint32_t heightCells = 1;
  uint32_t link = 0;
  uint16_t attributes = 0;
};

// A console of a blank cartridge: a header's worth of zeros, which the 68000's reset reads
// without a word about unmapped memory.
inline std::unique_ptr<Console> blankConsole() {
  static const std::vector<uint8_t> image(0x200, 0);
  return consoleCreate(image.data(), static_cast<uint32_t>(image.size()));
}

// A console of a blank cartridge whose VDP the scene is built on (a test that needs a DMA source
// gives its bus another image).
class Scene {
  std::unique_ptr<Console> owned_ = blankConsole();

 public:
  Console& console = *owned_;

  // The VDP as at start-up, with an empty sprite line and the beam at the top left.
  void resetVdp();

  void writeWord(uint32_t offset, uint16_t word);
  uint16_t readWord(uint32_t offset);
  void setRegister(uint32_t index, uint8_t value);
  // The two command words for an access code and a VDP address.
  void command(uint32_t code, uint32_t address);
  // DMA length in words and source byte address into registers 19 to 23.
  void dmaRegisters(uint32_t length, uint32_t source);
  // Writes words from address on, with auto-increment 2.
  void writeVram(uint32_t address, std::initializer_list<uint16_t> words);
  void writeVsram(uint32_t address, std::initializer_list<uint16_t> words);
  void setColour(uint32_t index, uint16_t colourWord);

  // Pattern n filled with one colour; a pattern whose rows each have their own colour; a pattern
  // with one opaque pixel column.
  void solidPattern(uint32_t pattern, uint32_t colourIndex);
  void rowPattern(uint32_t pattern, std::initializer_list<uint32_t> rowColours);
  void columnPattern(uint32_t pattern, uint32_t column, uint32_t colourIndex);

  void standardDisplay();
  void setCell(uint32_t nameTable, uint32_t cellX, uint32_t cellY, uint16_t entryWord);
  void setSprite(uint32_t index, const Sprite& sprite);

  // Renders display lines first to last, after clearing the sprite line as a new frame does.
  void renderLines(uint32_t first, uint32_t last);

  // Console pixel (x, y) of the picture.
  uint32_t pictureAt(uint32_t x, uint32_t y) const;

  // Writes the picture's lines first to last to a PNG file for looking at a failure.
  bool saveDisplayPng(const std::string& path, uint32_t first, uint32_t last) const;

 private:
  // Pattern bytes from one nibble per pixel, row by row.
  void writePattern(uint32_t pattern, const uint8_t (&pixels)[8][8]);
};

}  // namespace vdp_scene
