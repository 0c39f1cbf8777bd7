/*
 * Builds cartridge images with and without a backup RAM declaration in the header, and checks how
 * the bus maps them: how many 64 KB banks the image fills, which addresses reach the backup RAM
 * buffer on the odd lane, the even lane or both, what missed reads and writes do, and which
 * declarations are refused. Tests that change image_ after building rely on the ROM being read in
 * place.
 */
#include <cstdint>

#include "tests/bus/bus_fixture.h"

namespace {

class CartridgeTest : public BusFixture {
 protected:
  // A 4 MB image whose header declares backup RAM after a 2 MB program.
  void Declare(uint8_t type, uint32_t first, uint32_t last, const char* tag = "RA", uint32_t romEnd = 0x1FFFFF) {
    image_.assign(0x400000, 0);
    PutLong(0x1A4, romEnd);
    image_[0x1B0] = static_cast<uint8_t>(tag[0]);
    image_[0x1B1] = static_cast<uint8_t>(tag[1]);
    image_[0x1B2] = type;
    PutLong(0x1B4, first);
    PutLong(0x1B8, last);
    Init();
  }
};

TEST_F(CartridgeTest, FullImageWithoutDeclarationFillsTheCartridgeArea) {
  Build(0x400000);
  image_[0x3FFFFF] = 0x77;
  // 4 MB in 64 KB banks is 64, and an 8 MB length also gives 64, so the count stops at the
  // cartridge area.
  EXPECT_EQ(cartridgeBankCount(0x400000), 64u);
  EXPECT_EQ(cartridgeBankCount(0x800000), 64u);
  EXPECT_TRUE(console->backupRam.buffer.empty());
  EXPECT_EQ(m68kReadByte(*console, 0x3FFFFF), 0x77);
  EXPECT_EQ(Printed([&] { m68kReadByte(*console, 0x400000); }), "Byte read from unmapped address 0x00400000\n");
}

TEST_F(CartridgeTest, OddLaneDeviceHoldsHalfItsAddressRange) {
  Declare(0xF8, 0x200001, 0x203FFF);
  // The odd lane holds one byte per two addresses: (0x203FFF - 0x200001) / 2 + 1 = 8192.
  ASSERT_EQ(console->backupRam.buffer.size(), 8192u);
  EXPECT_TRUE(console->backupRam.oddLane);
  EXPECT_FALSE(console->backupRam.evenLane);

  // The index is the offset from the first address, halved, so 0x203FFF gives 0x3FFE / 2 = 8191.
  m68kWriteByte(*console, 0x200001, 0x11);
  m68kWriteByte(*console, 0x203FFF, 0x22);
  EXPECT_EQ(console->backupRam.buffer[0], 0x11);
  EXPECT_EQ(console->backupRam.buffer[8191], 0x22);
  EXPECT_EQ(m68kReadByte(*console, 0x203FFF), 0x22);
  EXPECT_EQ(Printed([&] { m68kWriteByte(*console, 0x200002, 0x5A); }),
            "Byte 0x5A written to unmapped SRAM address 0x00200002\n");
  EXPECT_EQ(Printed([&] { EXPECT_EQ(m68kReadByte(*console, 0x200002), 0); }), "") << "misses read 0 silently";
  EXPECT_EQ(Printed([&] { m68kWriteByte(*console, 0x210001, 1); }), "") << "bank 0x21 is not mapped";
}

TEST_F(CartridgeTest, WordReadsInARomBankKeepReadingTheImage) {
  Declare(0xF8, 0x200001, 0x203FFF);
  image_[0x200000] = 0xAB;
  image_[0x200001] = 0xCD;
  m68kWriteByte(*console, 0x200001, 0x99);
  // Word reads in this bank still come from the image, while the byte read below reaches the
  // backup RAM.
  EXPECT_EQ(m68kReadWord(*console, 0x200000), 0xABCD);
  EXPECT_EQ(m68kReadByte(*console, 0x200001), 0x99);
}

TEST_F(CartridgeTest, BothLanesMapOneBankMoreThanTheSizeFills) {
  Declare(0xE0, 0x200000, 0x20FFFF);
  ASSERT_EQ(console->backupRam.buffer.size(), 65536u);
  m68kWriteByte(*console, 0x20FFFE, 0x12);
  m68kWriteByte(*console, 0x20FFFF, 0x34);
  EXPECT_EQ(console->backupRam.buffer[0xFFFE], 0x12);
  EXPECT_EQ(m68kReadByte(*console, 0x20FFFF), 0x34);
  EXPECT_EQ(Printed([&] { EXPECT_EQ(m68kReadByte(*console, 0x210000), 0); }), "");
}

TEST_F(CartridgeTest, EvenLaneDeviceAnswersEvenAddresses) {
  // Type 0x10 uses only the even lane: (0x200FFE - 0x200000) / 2 + 1 = 0x800 bytes, and 0x200002
  // is index 1.
  Declare(0x10, 0x200000, 0x200FFE);
  ASSERT_EQ(console->backupRam.buffer.size(), 0x800u);
  m68kWriteByte(*console, 0x200002, 0x42);
  EXPECT_EQ(console->backupRam.buffer[1], 0x42);
  EXPECT_EQ(Printed([&] { m68kWriteByte(*console, 0x200003, 0); }),
            "Byte 0x00 written to unmapped SRAM address 0x00200003\n");
}

TEST_F(CartridgeTest, UnusableDeclarationsGiveNoBackupRam) {
  // Each case breaks one part of the valid odd-lane declaration used above: the tag, the type's
  // 0x08 bit, overlap with a program ending at 0x2FFFFF, a last address below the first, or a last
  // address past 24 bits.
  const struct {
    const char* what;
    const char* tag;
    uint8_t type;
    uint32_t first;
    uint32_t last;
    uint32_t romEnd;
  } cases[] = {
      {"no tag", "RB", 0xF8, 0x200001, 0x203FFF, 0x1FFFFF},
      {"type bits 0x08", "RA", 0xE8, 0x200001, 0x203FFF, 0x1FFFFF},
      {"inside the program", "RA", 0xF8, 0x200001, 0x203FFF, 0x2FFFFF},
      {"backwards range", "RA", 0xE0, 0x200000, 0x1FFFFF, 0x1FFFFF},
      {"beyond 24 bits", "RA", 0xE0, 0x200000, 0xFFFFFFFF, 0x1FFFFF},
  };
  for (const auto& c : cases) {
    Declare(c.type, c.first, c.last, c.tag, c.romEnd);
    EXPECT_TRUE(console->backupRam.buffer.empty()) << c.what;
    EXPECT_EQ(Printed([&] { m68kWriteByte(*console, 0x200003, 0); }), "") << c.what << ": bank 0x20 stays ROM";
  }
}

TEST_F(CartridgeTest, TruncatedHeaderReadsAsZeros) {
  // The image ends inside the tag, so the type and both addresses lie past it and read as zero.
  image_.assign(0x1B1, 0);
  image_[0x1B0] = 'R';
  Init();
  EXPECT_TRUE(console->backupRam.buffer.empty());
  // 0x52 is the 'R' stored above; the second byte lies past the image and reads 0.
  EXPECT_EQ(m68kReadWord(*console, 0x1B0), 0x5200);
}

}  // namespace
