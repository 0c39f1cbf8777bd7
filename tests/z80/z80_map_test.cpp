// The Z80's address map as the Z80 and the 68000 see it, and its use from two threads at once.
#include <atomic>
#include <string>
#include <thread>

#include "tests/z80/z80_fixture.h"

namespace {

class Z80Map : public Z80Fixture {
 protected:
  // The sound side creates the FM chip with its first FM sample; it then lives as long as the
  // console.
  void CreateFmChip() {
    for (int tick = 0; tick < kFmTicksPerSample && audioFmChip(console()) == nullptr; ++tick) fmTick(console());
    ASSERT_NE(audioFmChip(console()), nullptr);
  }

  void WriteFmRegister(uint16_t port, uint8_t reg, uint8_t value) {
    z80WriteByte(console(), port, reg);
    z80WriteByte(console(), port + 1, value);
  }
};

TEST_F(Z80Map, RamAndItsMirrorFromBothSides) {
  z80WriteByte(console(), 0x2005, 0x5A);
  EXPECT_EQ(z80ReadByte(console(), 0x0005), 0x5A);
  m68kWriteByte(console(), 0xA02005, 0xA5);
  EXPECT_EQ(z80ReadByte(console(), 0x0005), 0xA5);
  EXPECT_EQ(m68kReadByte(console(), 0xA00005), 0xA5);
  z80WriteByte(console(), 0x1FFF, 0x11);
  EXPECT_EQ(z80ReadByte(console(), 0x3FFF), 0x11);
  EXPECT_EQ(console().z80Map.ram[0x1FFF], 0x11);
}

TEST_F(Z80Map, NineBankWritesLoadAddressBits15To23FirstBitFirst) {
  for (uint8_t bit : {1, 0, 0, 0, 0, 0, 0, 0, 0}) z80WriteByte(console(), 0x6000, bit);
  EXPECT_EQ(z80ReadByte(console(), 0x8000), image_[0x8000]);
  EXPECT_EQ(z80ReadByte(console(), 0xFFFF), image_[0xFFFF]);
  EXPECT_EQ(m68kReadByte(console(), 0xA08001), image_[0x8001]);  // the 68000 sees the same window

  LoadBank(0x030000);  // a write from the 68000 side shifts the same register
  m68kWriteByte(console(), 0xA06000, 0);
  EXPECT_EQ(z80ReadByte(console(), 0x8000), image_[0x018000]);
}

TEST_F(Z80Map, BankWindowWritesReachThe68000Space) {
  LoadBank(0xFF8000);  // the upper half of work RAM
  z80WriteByte(console(), 0x8010, 0x42);
  EXPECT_EQ(m68kReadByte(console(), 0xFF8010), 0x42);
  EXPECT_EQ(z80ReadByte(console(), 0x8010), 0x42);
  LoadBank(0x000000);
  z80WriteByte(console(), 0x8000, 0x42);  // ROM ignores it
  EXPECT_EQ(z80ReadByte(console(), 0x8000), image_[0]);

  LoadBank(0xA00000);  // the Z80 area itself: back into this map
  EXPECT_EQ(z80ReadByte(console(), 0x8005), z80ReadByte(console(), 0x0005));
  z80WriteByte(console(), 0x8005, 0x77);
  EXPECT_EQ(z80ReadByte(console(), 0x0005), 0x77);
}

// A window onto itself would come back to itself for ever.
TEST_F(Z80Map, BankWindowOntoItselfReadsFFAndIgnoresWrites) {
  LoadBank(0xA08000);
  EXPECT_EQ(z80ReadByte(console(), 0x8000), 0xFF);
  EXPECT_EQ(m68kReadByte(console(), 0xA0C000), 0xFF);
  z80WriteByte(console(), 0x8000, 0x12);
  m68kWriteByte(console(), 0xA08001, 0x34);
  EXPECT_EQ(z80ReadByte(console(), 0x0000), 0x00);
  EXPECT_EQ(z80ReadByte(console(), 0x0001), 0x00);
}

TEST_F(Z80Map, BankRegisterAndPortsReadFF) {
  for (uint16_t address : {0x6000, 0x60FF, 0x6100, 0x7000, 0x7F00, 0x7F11, 0x7FFF}) {
    EXPECT_EQ(z80ReadByte(console(), address), 0xFF) << address;
    EXPECT_EQ(m68kReadByte(console(), 0xA00000u + address), 0xFF) << address;
  }
  z80WriteByte(console(), 0x6100, 1);  // outside the bank register's range: the bank stays 0
  EXPECT_EQ(z80ReadByte(console(), 0x8000), image_[0]);
}

// Until the FM chip exists an access reaches the pins with no chip, which report it; a status read
// then answers the low byte of the address it read.
TEST_F(Z80Map, FmAccessBeforeTheChipExists) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(z80ReadByte(console(), 0x4003), 0x03);
  EXPECT_EQ(m68kReadByte(console(), 0xA05FFE), 0xFE);
  z80WriteByte(console(), 0x4000, 0x22);
  const std::string readReport =
      "QV_YM2612_setAddressPinsCSRDWRA1A0:ym2612 is NULL\nQV_YM2612_getDataPinsD07:ym2612 is NULL\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            readReport + readReport +
                "QV_YM2612_setDataPinsD07:ym2612 is NULL\nQV_YM2612_setAddressPinsCSRDWRA1A0:ym2612 is NULL\n");
}

TEST_F(Z80Map, FmStatusIsTheSameOnAllFourPortsFromBothSides) {
  CreateFmChip();
  testing::internal::CaptureStderr();
  WriteFmRegister(0x4000, 0x24, 0xFF);  // timer A at 1023: it overflows within one sample
  WriteFmRegister(0x4000, 0x25, 0x03);
  WriteFmRegister(0x5FFC, 0x27, 0x05);  // start it, with its flag; the ports repeat every 4 bytes
  for (int tick = 0; tick < kFmTicksPerSample; ++tick) fmTick(console());
  for (uint16_t port = 0; port < 4; ++port) {
    EXPECT_EQ(z80ReadByte(console(), 0x4000 + port), 0x01) << port;
    EXPECT_EQ(m68kReadByte(console(), 0xA05FFC + port), 0x01) << port;
  }
  m68kWriteByte(console(), 0xA04000, 0x27);  // the 68000 stops the timer and clears its flag
  m68kWriteByte(console(), 0xA04001, 0x10);
  EXPECT_EQ(z80ReadByte(console(), 0x4002), 0x00);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(Z80Map, PsgAtPortOffset0x11FromBothSides) {
  z80WriteByte(console(), 0x7F11, 0x90);  // channel 0 at full volume
  for (int update = 0; update < 64 && psgOutput(console().psg) == 0; ++update) psgUpdate(console().psg);
  ASSERT_EQ(psgOutput(console().psg), 2340);
  z80WriteByte(console(), 0x7F11, 0x9F);  // channel 0 silent
  EXPECT_EQ(psgOutput(console().psg), 0);
  m68kWriteByte(console(), 0xA07F10, 0x90);
  EXPECT_EQ(psgOutput(console().psg), 2340);
  m68kWriteByte(console(), 0xA07F17, 0x9F);
  EXPECT_EQ(psgOutput(console().psg), 0);
}

TEST_F(Z80Map, VdpDataAndControlPortsAtPortOffsets0To7) {
  const auto command = [&](uint16_t first, uint16_t second) {
    for (uint16_t word : {first, second}) {
      z80WriteByte(console(), 0x7F04, static_cast<uint8_t>(word >> 8));
      z80WriteByte(console(), 0x7F05, static_cast<uint8_t>(word));
    }
  };
  command(0x4100, 0x0000);     // VRAM write at 0x0100
  z80WriteByte(console(), 0x7F00, 0x12);  // the data port's high byte
  z80WriteByte(console(), 0x7F01, 0x34);  // the low byte completes the word
  command(0x0100, 0x0000);     // VRAM read at 0x0100, which the DMA pointer shows
  const uint8_t* vram = vdpDmaPointer(console());
  ASSERT_NE(vram, nullptr);
  EXPECT_EQ(vram[0], 0x12);
  EXPECT_EQ(vram[1], 0x34);
}

TEST_F(Z80Map, BusRequestAndResetRegistersFromThe68000) {
  m68kWriteByte(console(), 0xA11100, 0x00);
  EXPECT_EQ(z80().stopped.load(), 0);
  EXPECT_EQ(m68kReadByte(console(), 0xA11100), 1);
  m68kWriteWord(console(), 0xA11100, 0x0100);  // the low byte goes to 0xA11101 and is ignored
  EXPECT_EQ(z80().stopped.load(), 1);
  EXPECT_EQ(m68kReadByte(console(), 0xA11100), 0);
  m68kWriteByte(console(), 0xA11200, 0x03);
  EXPECT_EQ(z80().resetRequest.load(), 1);
  m68kWriteByte(console(), 0xA11200, 0x02);
  EXPECT_EQ(z80().resetRequest.load(), 0);
}

// The Z80 counts in its RAM and polls the FM status while the 68000 fills another part of the RAM,
// writes FM registers and moves the bank register; neither disturbs the other, and the FM chip
// sees no broken access. Under ThreadSanitizer this also shows the accesses are free of data races.
TEST_F(Z80Map, BothThreadsUseTheMapAtOnce) {
  CreateFmChip();
  // loop: LD HL,(0x1800); INC HL; LD (0x1800),HL; LD A,(0x4000); LD (0x6000),A; JR loop
  Load(0x0000, {0x2A, 0x00, 0x18, 0x23, 0x22, 0x00, 0x18, 0x3A, 0x00, 0x40, 0x32, 0x00, 0x60, 0x18, 0xF1});
  Start(0x0000);
  testing::internal::CaptureStderr();
  std::atomic<bool> done{false};
  std::thread m68k([&] {
    for (int round = 0; round < 50; ++round) {
      for (uint32_t i = 0; i < 0x100; ++i) m68kWriteByte(console(), 0xA01000 + i, static_cast<uint8_t>(i + round));
      for (uint32_t slot = 0; slot < 16; ++slot) {
        m68kWriteByte(console(), 0xA04000, static_cast<uint8_t>(0x40 + slot));  // total levels
        m68kWriteByte(console(), 0xA04001, static_cast<uint8_t>(round));
      }
      m68kWriteByte(console(), 0xA06000, 1);
    }
    done = true;
  });
  int steps = 0;
  while (!done || steps < 20000) {
    z80Step(z80());
    ++steps;
  }
  m68k.join();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  for (uint32_t i = 0; i < 0x100; ++i) ASSERT_EQ(z80ReadByte(console(), 0x1000 + i), static_cast<uint8_t>(i + 49));
  // Each pass of the loop takes 82 steps and adds one.
  const int passes = z80ReadByte(console(), 0x1800) | z80ReadByte(console(), 0x1801) << 8;
  EXPECT_GE(passes, steps / 82 - 1);
  EXPECT_LE(passes, steps / 82 + 1);
}

}  // namespace
