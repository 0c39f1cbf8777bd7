// The renderer against a plain, pixel-by-pixel reading of the line rules on random scenes: the
// renderer works a cell and eight pixels at a time, the reference one pixel at a time.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "console/bus/bus.h"
#include "console/vdp/vdp.h"
#include "console/vdp/vdp_state.h"
#include "tests/vdp/vdp_fixture.h"

namespace {

using namespace vdp_scene;

struct ReferenceVdp {
  const VdpState& s;
  std::array<uint8_t, 320> spriteLine{};

  uint32_t vram(uint32_t address) const { return s.vram[address & 0xFFFF]; }
  uint32_t vramWord(uint32_t address) const { return vram(address) << 8 | vram(address + 1); }
  uint32_t colour(uint32_t index) const {
    const uint32_t word = s.cram[2 * index] << 8 | s.cram[2 * index + 1];
    return (word >> 1 & 7) * 32 << 16 | (word >> 5 & 7) * 32 << 8 | (word >> 9 & 7) * 32;
  }
  static uint32_t cells(uint32_t code) { return code == 1 ? 64 : code == 3 ? 128 : 32; }

  // The 320 console pixels of line y.
  std::array<uint32_t, 320> renderLine(uint32_t y) {
    std::array<uint32_t, 320> pixels;
    pixels.fill(colour(s.registers[7] & 0x3F));
    std::array<uint8_t, 320> priority{};
    const uint32_t width = s.registers[12] & 1 ? 320 : 256;
    if (s.registers[1] & 0x40) {
      const uint32_t table = (s.registers[13] & 0x3F) * 1024;
      const uint32_t mode = s.registers[11] & 3;
      const uint32_t e = mode == 3 ? table + 4 * y : mode == 2 ? table + 32 * (y / 8) : table;
      const uint32_t scroll[2] = {(vram(e) & 7) * 256 + vram(e + 1), (vram(e + 2) & 7) * 256 + vram(e + 3)};
      const uint32_t widthCells = cells(s.registers[16] & 3);
      const uint32_t heightMask = cells(s.registers[16] >> 4 & 3) * 8 - 1;
      const uint32_t rows[2] = {((s.vsram[0] << 8 | s.vsram[1]) + y) & heightMask,
                                ((s.vsram[2] << 8 | s.vsram[3]) + y) & heightMask};
      const uint32_t bases[2] = {(s.registers[2] & 0x38u) * 1024, s.registers[4] * 8192u % 65536};
      const uint8_t ranks[2][2] = {{2, 32}, {1, 16}};
      for (uint32_t x = 0; x < width; ++x) {
        for (uint32_t plane = 0; plane < 2; ++plane) {
          const uint32_t column = (x - scroll[plane]) & (widthCells * 8 - 1);
          const uint32_t entry = vramWord(bases[plane] + 2 * (widthCells * (rows[plane] / 8) + column / 8));
          const uint8_t rank = ranks[plane][entry >> 15];
          if (priority[x] >= rank) continue;
          const uint32_t r = entry & 0x1000 ? 7 - rows[plane] % 8 : rows[plane] % 8;
          const uint32_t c = entry & 0x0800 ? 7 - column % 8 : column % 8;
          const uint32_t byte = vram((entry & 0x7FF) * 32 + 4 * r + c / 2);
          const uint32_t nibble = c % 2 == 0 ? byte >> 4 : byte & 15;
          if (nibble == 0) continue;
          pixels[x] = colour((entry >> 13 & 3) * 16 + nibble);
          priority[x] = rank;
        }
      }
    }
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t sprite = spriteLine[x];
      if (sprite == 0) continue;
      const uint8_t rank = sprite & 0x80 ? 64 : 4;
      if (priority[x] < rank) pixels[x] = colour((sprite >> 5 & 3) * 16 + (sprite & 15));
    }
    scanSprites(y + 1 + 128, width);
    return pixels;
  }

  void scanSprites(uint32_t line, uint32_t width) {
    if (!(s.registers[1] & 0x40)) {
      spriteLine.fill(0);
      return;
    }
    std::fill(spriteLine.begin(), spriteLine.begin() + width, 0);
    const uint32_t table = s.registers[5] * 512u % 65536;
    uint32_t budget = s.registers[12] & 1 ? 20 : 16;
    uint32_t index = 0;
    for (uint32_t walked = 0; walked < 80; ++walked) {
      const uint32_t at = table + 8 * index;
      const uint32_t y = vramWord(at) & 0x1FF;
      const uint32_t widthCells = (vram(at + 2) >> 2 & 3) + 1;
      const uint32_t heightCells = (vram(at + 2) & 3) + 1;
      const uint32_t link = vram(at + 3) & 0x3F;
      const uint32_t attributes = vramWord(at + 4);
      const uint32_t x = vramWord(at + 6) & 0x1FF;
      if (y <= line && line <= y + 8 * heightCells - 1) {
        if (x == 0 && index != 0) return;
        const uint32_t r = attributes & 0x1000 ? 8 * heightCells - 1 - (line - y) : line - y;
        for (uint32_t c = 0; c < widthCells; ++c) {
          const uint32_t address = ((attributes & 0x7FF) + r / 8 + c * heightCells) * 32 % 65536;
          const bool flip = attributes & 0x0800;
          const uint32_t left = x + 8 * (flip ? widthCells - 1 - c : c);
          for (uint32_t pixel = 0; pixel < 8; ++pixel) {
            const uint32_t byte = vram(address + 4 * (r % 8) + pixel / 2);
            const uint32_t nibble = pixel % 2 == 0 ? byte >> 4 : byte & 15;
            const uint32_t p = flip ? left + 7 - pixel : left + pixel;
            if (nibble == 0 || p < 128 || p - 128 >= 320 || spriteLine[p - 128] != 0) continue;
            spriteLine[p - 128] = static_cast<uint8_t>(nibble + (attributes >> 8 & 0xE0));
          }
        }
        if (--budget == 0) return;
      }
      if (link == 0) return;
      index = link;
    }
  }
};

class VdpReference : public VdpTest {
 protected:
  // Draws lines 0 to 223 as a new frame, each checked against the reference as it is drawn.
  testing::AssertionResult FrameMatches(ReferenceVdp& reference) {
    vdpClearSpriteLine(console);
    reference.spriteLine.fill(0);
    for (uint32_t y = 0; y < 224; ++y) {
      vdpRenderLine(console, y);
      const std::array<uint32_t, 320> expected = reference.renderLine(y);
      for (uint32_t x = 0; x < 320; ++x) {
        if (pixel(x, y) != expected[x]) {
          render(0, y);  // leaves a picture of the scene as the renderer drew it
          return testing::AssertionFailure() << "first difference at (" << x << ", " << y << ")";
        }
      }
    }
    return testing::AssertionSuccess();
  }
};

TEST_F(VdpReference, RandomScenesMatchThePixelByPixelRules) {
  std::mt19937 random(20240611);
  auto byte = [&] { return static_cast<uint8_t>(random()); };
  for (int scene = 0; scene < 40; ++scene) {
    SCOPED_TRACE(testing::Message() << "scene " << scene);
    resetVdp();
    setRegister(15, 2);
    command(kVramWrite, 0);
    for (uint32_t i = 0; i < 0x8000; ++i) writeWord(kData, static_cast<uint16_t>(random()));
    command(kCramWrite, 0);
    for (uint32_t i = 0; i < 64; ++i) writeWord(kData, static_cast<uint16_t>(random()));
    command(kVsramWrite, 0);
    for (uint32_t i = 0; i < 40; ++i) writeWord(kData, static_cast<uint16_t>(random()));
    // Sprites crowded on the upper lines, so that lines reach the budget, with the odd masking
    // sprite at X = 0. Every other scene has only sprites one cell wide, which leave room to see
    // a sprite beyond the budget if it were drawn. Links run forward, skipping a sprite now and
    // then, except in every fourth scene, where they go anywhere and loop.
    const uint32_t spriteTable = byte() * 512u % 65536;
    const uint8_t sizeMask = scene % 2 ? 0x0F : 0x03;
    for (uint32_t i = 0; i < 64; ++i) {
      const uint32_t link = scene % 4 == 3 ? random() % 64 : (i + 1 + random() % 2) % 64;
      const uint32_t x = random() % 16 == 0 ? 0 : 120 + random() % 336;
      writeVram(spriteTable + 8 * i,
                {static_cast<uint16_t>(120 + random() % 48), static_cast<uint16_t>((byte() & sizeMask) << 8 | link)});
      writeVram(spriteTable + 8 * i + 6, {static_cast<uint16_t>(x)});
    }
    setRegister(1, scene % 8 == 7 ? 0x00 : 0x40);
    for (const uint32_t index : {2u, 4u, 7u, 11u, 12u, 13u, 16u}) setRegister(index, byte());
    setRegister(5, static_cast<uint8_t>(spriteTable / 512));

    ReferenceVdp reference{console.vdp.state};
    ASSERT_TRUE(FrameMatches(reference));
  }
}

// The renderer keeps what it fetched and composed of a line for as long as nothing it came from
// changes. Here one scene is drawn frame after frame, changed in between in one of the ways a
// game changes it, some of which leave most lines as they were.
TEST_F(VdpReference, AChangingSceneMatchesThePixelByPixelRulesInEveryFrame) {
  std::mt19937 random(20240612);
  auto word = [&] { return static_cast<uint16_t>(random()); };
  auto below = [&](uint32_t limit) { return static_cast<uint32_t>(random() % limit); };
  // The DMA's source: a cartridge image of random bytes.
  std::vector<uint8_t> image(0x10000);
  for (uint8_t& byte : image) byte = static_cast<uint8_t>(random());
  busInit(console, image.data(), static_cast<uint32_t>(image.size()), 1);

  standardDisplay();
  setRegister(1, 0x50);  // display and DMA on
  setRegister(11, 3);    // a scroll entry per line
  command(kVramWrite, 0);
  for (uint32_t i = 0; i < 0x8000; ++i) writeWord(kData, word());
  command(kCramWrite, 0);
  for (uint32_t i = 0; i < 64; ++i) writeWord(kData, word());
  writeVsram(0, {word(), word()});
  // The planes use patterns 0 to 63 only (the first two pages of VRAM), so a write elsewhere
  // leaves their lines as they were.
  constexpr uint16_t kFirst64Patterns = 0xF83F;
  for (uint32_t row = 0; row < 32; ++row) {
    for (uint32_t cell = 0; cell < kPlaneWidthCells; ++cell) {
      setCell(kPlaneA, cell, row, word() & kFirst64Patterns);
      setCell(kPlaneB, cell, row, word() & kFirst64Patterns);
    }
  }
  for (uint32_t i = 0; i < 16; ++i) {
    setSprite(i, {.x = 128 + below(320), .y = 128 + below(224), .widthCells = 1 + below(4), .heightCells = 1 + below(4),
                  .link = i + 1 < 16 ? i + 1 : 0, .attributes = word()});
  }

  // Somewhere the plane lines read: their patterns or either name table.
  auto readByPlanes = [&] {
    const uint32_t offset = below(0x1000) & 0xFFE;
    switch (below(3)) {
      case 0:
        return offset % 0x800;
      case 1:
        return kPlaneA + offset;
      default:
        return kPlaneB + offset;
    }
  };

  ReferenceVdp reference{console.vdp.state};
  for (uint32_t frame = 0; frame < 72; ++frame) {
    ASSERT_TRUE(FrameMatches(reference)) << "frame " << frame;
    // Planes 32 cells wide from halfway on, narrower than the display.
    if (frame == 36) setRegister(16, 0x00);
    const uint32_t address = readByPlanes();
    switch (frame % 9) {
      case 0:  // a pattern row the planes use, through the data port
        writeVram(address % 0x800, {word()});
        break;
      case 1:  // a name table entry
        setCell(below(2) ? kPlaneA : kPlaneB, below(kPlaneWidthCells), below(32), word() & kFirst64Patterns);
        break;
      case 2:  // a block from the cartridge
        dmaRegisters(1 + below(600), below(0x10000) & 0xFFFE);
        command(kVramWrite | kDma, address);
        break;
      case 3:  // a fill
        setRegister(19, static_cast<uint8_t>(1 + below(200)));
        setRegister(20, 0);
        setRegister(23, 0x80);
        command(kVramWrite | kDma, address);
        writeWord(kData, word());
        setRegister(23, 0);
        break;
      case 4:  // VRAM that no plane line reads
        writeVram(0x8000 + below(0x4000), {word(), word()});
        break;
      case 5: {  // the planes moved sideways on every line, and the scroll of one line
        const uint16_t moveA = static_cast<uint16_t>(below(40));
        const uint16_t moveB = static_cast<uint16_t>(below(40));
        for (uint32_t y = 0; y < 224; ++y) {
          command(kVramRead, kHScroll + 4 * y);
          const uint16_t scrollA = readWord(kData);
          const uint16_t scrollB = readWord(kData);
          writeVram(kHScroll + 4 * y, {static_cast<uint16_t>(scrollA + moveA), static_cast<uint16_t>(scrollB - moveB)});
        }
        writeVram(kHScroll + 4 * below(224), {word(), word()});
        break;
      }
      case 6:  // a colour, and the vertical scroll
        writeVsram(0, {word(), word()});
        setColour(below(64), word());
        break;
      case 7:  // a sprite moved
        writeVram(kSprites + 8 * below(16) + 6, {static_cast<uint16_t>(128 + below(320))});
        break;
      default: {  // the whole state replaced by a copy with a pattern row changed behind the ports
        VdpState changed = console.vdp.state;
        changed.vram[address % 0x800] ^= 0xFF;
        console.vdp.state = changed;
        break;
      }
    }
  }
}

}  // namespace
