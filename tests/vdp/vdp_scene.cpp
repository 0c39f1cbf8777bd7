/*
 * Builds VDP test scenes by driving the console's port interface byte by byte, as a game would,
 * and reads the rendered picture back from the renderer's buffer. Every higher helper comes down
 * to writeWord: registers, commands, VRAM, VSRAM, CRAM, patterns, cells and sprites. writePattern
 * relies on auto-increment 2, which standardDisplay and writeVram set.
 */
#include "tests/vdp/vdp_scene.h"

#include <SDL.h>
#include <SDL_image.h>

#include "console/vdp/vdp.h"
#include "console/vdp/vdp_state.h"

namespace vdp_scene {

namespace {

constexpr uint32_t kPatternBytes = 32;

}  // namespace

void Scene::writePattern(uint32_t pattern, const uint8_t (&pixels)[8][8]) {
  // Each pattern is 32 bytes: eight rows of two words, four 4-bit pixels per word, leftmost pixel
  // in the high nibble.
  command(kVramWrite, pattern * kPatternBytes);
  for (const auto& row : pixels) {
    for (uint32_t pair = 0; pair < 8; pair += 4) {
      writeWord(kData,
                static_cast<uint16_t>(row[pair] << 12 | row[pair + 1] << 8 | row[pair + 2] << 4 | row[pair + 3]));
    }
  }
}

uint32_t Scene::pictureAt(uint32_t x, uint32_t y) const {
  // Rows are kPictureMaxWidth apart whatever the display width, so narrow mode leaves columns
  // unused rather than packing lines.
  return console.vdp.renderer.picture[y * kPictureMaxWidth + x];
}

void Scene::resetVdp() {
  console.vdp.state = VdpState{};
  vdpClearSpriteLine(console);
  vdpSetBeam(console, 0, 0);
}

void Scene::writeWord(uint32_t offset, uint16_t word) {
  vdpWriteByte(console, offset, static_cast<uint8_t>(word >> 8));
  vdpWriteByte(console, offset + 1, static_cast<uint8_t>(word));
}

// The high byte is read in its own statement because the two reads' order would be unspecified
// inside one expression.
uint16_t Scene::readWord(uint32_t offset) {
  const uint8_t high = vdpReadByte(console, offset);
  return static_cast<uint16_t>(high << 8 | vdpReadByte(console, offset + 1));
}

void Scene::setRegister(uint32_t index, uint8_t value) {
  // For example, register 12 set to 0x81 gives the control word 0x8C81.
  writeWord(kControl, static_cast<uint16_t>(0x8000 | index << 8 | value));
}

void Scene::command(uint32_t code, uint32_t address) {
  // Code bits 0-1 and address bits 0-13 go in the first word, the remaining code bits and address
  // bits 14-15 in the second. A VRAM write at 0xC000 sends 0x4000, then 0x0003.
  writeWord(kControl, static_cast<uint16_t>((code & 3) << 14 | (address & 0x3FFF)));
  writeWord(kControl, static_cast<uint16_t>((code >> 2) << 4 | (address >> 14 & 3)));
}

void Scene::dmaRegisters(uint32_t length, uint32_t source) {
  setRegister(19, static_cast<uint8_t>(length));
  setRegister(20, static_cast<uint8_t>(length >> 8));
  // The source is a byte address, so the registers get its word address, bit 1 upwards, with
  // register 23 limited to seven bits.
  setRegister(21, static_cast<uint8_t>(source >> 1));
  setRegister(22, static_cast<uint8_t>(source >> 9));
  setRegister(23, static_cast<uint8_t>(source >> 17 & 0x7F));
}

void Scene::writeVram(uint32_t address, std::initializer_list<uint16_t> words) {
  setRegister(15, 2);
  command(kVramWrite, address);
  for (const uint16_t word : words) writeWord(kData, word);
}

void Scene::writeVsram(uint32_t address, std::initializer_list<uint16_t> words) {
  setRegister(15, 2);
  command(kVsramWrite, address);
  for (const uint16_t word : words) writeWord(kData, word);
}

void Scene::setColour(uint32_t index, uint16_t colourWord) {
  // Each CRAM colour is one word, so index 0x21 sits at address 0x42.
  command(kCramWrite, 2 * index);
  writeWord(kData, colourWord);
}

void Scene::solidPattern(uint32_t pattern, uint32_t colourIndex) {
  rowPattern(pattern,
             {colourIndex, colourIndex, colourIndex, colourIndex, colourIndex, colourIndex, colourIndex, colourIndex});
}

void Scene::rowPattern(uint32_t pattern, std::initializer_list<uint32_t> rowColours) {
  uint8_t pixels[8][8] = {};
  uint32_t row = 0;
  // Rows beyond the list stay 0, transparent.
  for (const uint32_t colourIndex : rowColours) {
    for (uint8_t& pixel : pixels[row]) pixel = static_cast<uint8_t>(colourIndex);
    ++row;
  }
  writePattern(pattern, pixels);
}

void Scene::columnPattern(uint32_t pattern, uint32_t column, uint32_t colourIndex) {
  uint8_t pixels[8][8] = {};
  for (auto& row : pixels) row[column] = static_cast<uint8_t>(colourIndex);
  writePattern(pattern, pixels);
}

void Scene::standardDisplay() {
  setRegister(1, 0x40);
  setRegister(2, kPlaneA / 1024);
  setRegister(4, kPlaneB / 8192);
  setRegister(5, kSprites / 512);
  setRegister(12, 0x81);
  setRegister(13, kHScroll / 1024);
  setRegister(15, 2);
  setRegister(16, 0x01);
}

void Scene::setCell(uint32_t nameTable, uint32_t cellX, uint32_t cellY, uint16_t entryWord) {
  // Two bytes per entry, 64 per row: cell (40, 0) of plane A is at 0xC050.
  writeVram(nameTable + 2 * (kPlaneWidthCells * cellY + cellX), {entryWord});
}

void Scene::setSprite(uint32_t index, const Sprite& sprite) {
  writeVram(kSprites + 8 * index,
            {static_cast<uint16_t>(sprite.y),
             static_cast<uint16_t>(((sprite.widthCells - 1) << 2 | (sprite.heightCells - 1)) << 8 | sprite.link),
             sprite.attributes, static_cast<uint16_t>(sprite.x)});
}

void Scene::renderLines(uint32_t first, uint32_t last) {
  // Clearing first keeps sprites scanned in an earlier pass out of the first line drawn.
  vdpClearSpriteLine(console);
  for (uint32_t y = first; y <= last; ++y) vdpRenderLine(console, y);
}

bool Scene::saveDisplayPng(const std::string& path, uint32_t first, uint32_t last) const {
  // The picture's 0x00RRGGBB words are exactly the surface format RGB888.
  auto* pixels = const_cast<uint32_t*>(&console.vdp.renderer.picture[first * kPictureMaxWidth]);
  // The surface wraps the picture without copying, so freeing it leaves the picture intact.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, kPictureMaxWidth, static_cast<int>(last - first + 1), 32,
                                         kPictureMaxWidth * 4, SDL_PIXELFORMAT_RGB888);
  if (surface == nullptr) return false;
  const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return saved;
}

}  // namespace vdp_scene
