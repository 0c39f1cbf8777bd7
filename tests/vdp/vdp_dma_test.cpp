/*
 * Checks copies from the 68000 bus into VDP memory. A command with the DMA bit, issued after
 * dmaRegisters has set a length and source, moves words from the cartridge image or from work RAM
 * into VRAM or CRAM. Each test reads the VDP state directly and compares it with imageByte or
 * ramByte at the matching source offset, so every expected byte follows from its position alone.
 * printed captures standard output, which is where a bad source address is reported.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/bus/bus.h"
#include "console/vdp/vdp.h"
#include "console/vdp/vdp_state.h"
#include "tests/vdp/vdp_fixture.h"

namespace {

using namespace vdp_scene;

constexpr uint32_t kImageLength = 0x18000;  // one and a half banks
// Bus address of work RAM. SetUp fills 64 KiB from here, and the tests read it back through
// ramByte.
constexpr uint32_t kWorkRam = 0xFF0000;

// A console bus around a small cartridge image whose byte n is n * 7 + n / 256; work RAM byte n
// is n * 3 + 1.
class VdpDma : public VdpTest {
 protected:
  // Work RAM is written one big-endian word at a time, with ramByte(n) at the even address.
  // Register 1 gets 0x50, which the no-transfer cases contrast with 0x40. Register 15 gets 2, so
  // each word goes to the next word.
  void SetUp() override {
    VdpTest::SetUp();
    image_.resize(kImageLength);
    for (uint32_t n = 0; n < kImageLength; ++n) image_[n] = imageByte(n);
    busInit(console, image_.data(), kImageLength, 2);
    for (uint32_t n = 0; n < 0x10000; n += 2) {
      m68kWriteWord(console, kWorkRam + n, static_cast<uint16_t>(ramByte(n) << 8 | ramByte(n + 1)));
    }
    setRegister(1, 0x50);
    setRegister(15, 2);
  }

  // The n / 256 term shifts each 256-byte page: imageByte(0x10) is 0x70 but imageByte(0x110) is
  // 0x71, so a copy from the wrong page shows.
  static uint8_t imageByte(uint32_t n) { return static_cast<uint8_t>(n * 7 + n / 256); }
  static uint8_t ramByte(uint32_t n) { return static_cast<uint8_t>(n * 3 + 1); }

  template <typename Body>
  static std::string printed(Body body) {
    // The flush pushes anything still buffered by C stdio into the capture before it is read back.
    testing::internal::CaptureStdout();
    body();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }

  std::vector<uint8_t> image_;
};

// A length of 4 moves 8 bytes, to 0x2000 through 0x2007. The zero bytes on either side show
// nothing more was written. The register file saved before the command is unchanged afterwards.
TEST_F(VdpDma, BlockCopyMovesExactlyTheWordsAndLeavesAddressAndRegisters) {
  dmaRegisters(4, kWorkRam + 0x0100);
  const std::array<uint8_t, 32> registers = console.vdp.state.registers;
  command(kVramWrite | kDma, 0x2000);
  const VdpState& state = console.vdp.state;
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(state.vram[0x2000 + i], ramByte(0x0100 + i)) << i;
  EXPECT_EQ(state.vram[0x1FFF], 0);
  EXPECT_EQ(state.vram[0x2008], 0);
  EXPECT_EQ(state.address, 0x2000u);
  EXPECT_EQ(state.registers, registers);
}

TEST_F(VdpDma, OtherStepsOrAnOddAddressGoWordByWord) {
  setRegister(15, 4);
  // Source 0x0010 lies in the cartridge image. With a step of 4 the three words land at 0x3000,
  // 0x3004 and 0x3008, and the byte two past each word's start stays 0.
  dmaRegisters(3, 0x0010);
  command(kVramWrite | kDma, 0x3000);
  const VdpState& state = console.vdp.state;
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(state.vram[0x3000 + 4 * i], imageByte(0x10 + 2 * i)) << i;
    EXPECT_EQ(state.vram[0x3001 + 4 * i], imageByte(0x11 + 2 * i)) << i;
    EXPECT_EQ(state.vram[0x3002 + 4 * i], 0) << i;
  }
  EXPECT_EQ(state.address, 0x3000u);

  // At an odd address each word lands byte-swapped on the word below, as a data-port write does.
  setRegister(15, 2);
  // Two words from 0x10: image bytes 0x10 and 0x11 go swapped to 0x4000 and 0x4001, and 0x12 and
  // 0x13 go swapped to 0x4002 and 0x4003.
  dmaRegisters(2, 0x0010);
  command(kVramWrite | kDma, 0x4001);
  EXPECT_EQ(state.vram[0x4000], imageByte(0x11));
  EXPECT_EQ(state.vram[0x4001], imageByte(0x10));
  EXPECT_EQ(state.vram[0x4002], imageByte(0x13));
  EXPECT_EQ(state.vram[0x4003], imageByte(0x12));
}

TEST_F(VdpDma, CramTransfersWrapAndMarkThePaletteChanged) {
  for (const uint8_t step : {2, 4}) {
    SCOPED_TRACE(testing::Message() << "auto-increment " << int(step));
    // CRAM and the flag are cleared on every pass, so the second pass cannot pass on what the
    // first one wrote.
    console.vdp.state.cram.fill(0);
    console.vdp.state.paletteChanged = false;
    setRegister(15, step);
    dmaRegisters(3, kWorkRam + 0x40);
    command(kCramWrite | kDma, 0x7C);
    const VdpState& state = console.vdp.state;
    // CRAM addresses are masked with 0x7E. A step of 2 gives 0x7C, 0x7E, 0x00; a step of 4 gives
    // 0x7C, 0x00, 0x04.
    const uint32_t targets[] = {0x7Cu, (0x7Cu + step) & 0x7E, (0x7Cu + 2u * step) & 0x7E};
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(state.cram[targets[i]], ramByte(0x40 + 2 * i)) << i;
      EXPECT_EQ(state.cram[targets[i] + 1], ramByte(0x41 + 2 * i)) << i;
    }
    EXPECT_TRUE(state.paletteChanged);
  }
}

TEST_F(VdpDma, VramDestinationWrapsAtTheEnd) {
  dmaRegisters(4, kWorkRam);
  // Eight bytes from 0xFFFC fill 0xFFFC through 0xFFFF, then 0x0000 through 0x0003.
  command(kVramWrite | kDma, 0xFFFC);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(console.vdp.state.vram[(0xFFFC + i) & 0xFFFF], ramByte(i)) << i;
}

TEST_F(VdpDma, CommandsThatTransferNothing) {
  struct Case {
    const char* name;
    uint32_t code;
    uint8_t register1;
    uint32_t length;
    uint32_t source;
    bool fillMode;
    const char* message;
  };
  const Case cases[] = {
      {"VSRAM target", kVsramWrite | kDma, 0x50, 4, kWorkRam, false, ""},
      {"DMA disabled", kVramWrite | kDma, 0x40, 4, kWorkRam, false, ""},
      {"fill mode", kVramWrite | kDma, 0x50, 4, kWorkRam, true, ""},
      {"length 0", kVramWrite | kDma, 0x50, 0, kWorkRam, false, ""},
      {"unmapped source", kVramWrite | kDma, 0x50, 4, 0x400000, false, "Bad DMA source address: 0x00400000\n"},
      {"VDP source", kVramWrite | kDma, 0x50, 4, 0xC00000, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh VDP and then sets up its own registers. The snapshot is taken
    // after that, so it measures only what the command does.
    resetVdp();
    setRegister(1, c.register1);
    setRegister(15, 2);
    dmaRegisters(c.length, c.source);
    if (c.fillMode) setRegister(23, 0x80);
    const VdpState before = console.vdp.state;
    EXPECT_EQ(printed([&] { command(c.code, 0x0000); }), c.message);
    EXPECT_EQ(console.vdp.state.vram, before.vram);
    EXPECT_EQ(console.vdp.state.vsram, before.vsram);
    // Only the unmapped source prints a message; every case leaves VRAM and VSRAM untouched.
    EXPECT_EQ(console.vdp.state.accessCode, c.code);  // the DMA bit stays part of the code
  }
}

TEST_F(VdpDma, SourceCrossingABankEndContinuesInTheNextBank) {
  // Work RAM repeats in every bank from 0xE0 up, so the block goes on from its start.
  dmaRegisters(8, 0xE0FFF8);
  // Eight words from 0xE0FFF8 are 16 bytes: 8 from work RAM offsets 0xFFF8 to 0xFFFF, then 8 from
  // offset 0.
  command(kVramWrite | kDma, 0x1000);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(console.vdp.state.vram[0x1000 + i], ramByte(0xFFF8 + i)) << i;
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(console.vdp.state.vram[0x1008 + i], ramByte(i)) << i;
}

TEST_F(VdpDma, SourceRunningPastTheImageReadsZerosBeyondIt) {
  dmaRegisters(8, kImageLength - 8);
  // Presetting VRAM to 0xEE shows that the zeros read past the image were written, not skipped.
  console.vdp.state.vram.fill(0xEE);
  EXPECT_EQ(printed([&] { command(kVramWrite | kDma, 0x1000); }), "Bad DMA source address: 0x00018007\n");
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(console.vdp.state.vram[0x1000 + i], imageByte(kImageLength - 8 + i)) << i;
  for (uint32_t i = 8; i < 16; ++i) EXPECT_EQ(console.vdp.state.vram[0x1000 + i], 0) << i;
}

TEST_F(VdpDma, TransferCommandLeavesAFillArmed) {
  // Register 23 bit 7 clear: the command copies first, and data-port writes then fill.
  dmaRegisters(2, kWorkRam);
  // The copy moves 4 bytes and leaves the length registers at 2. The data word then writes 0x0800
  // through 0x0802, 0x0803 keeps its copied byte, and the address ends at 0x0802.
  command(kVramWrite | kDma, 0x0800);
  const VdpState& state = console.vdp.state;
  EXPECT_EQ(state.vram[0x0800], ramByte(0));
  writeWord(kData, 0x9911);
  EXPECT_EQ(state.vram[0x0800], 0x11);
  EXPECT_EQ(state.vram[0x0801], 0x99);
  EXPECT_EQ(state.vram[0x0802], 0x99);
  EXPECT_EQ(state.vram[0x0803], ramByte(3));
  EXPECT_EQ(state.address, 0x0802u);
}

}  // namespace
