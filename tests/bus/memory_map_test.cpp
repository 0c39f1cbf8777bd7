/*
 * Checks the 24-bit memory map on a console built from a 4 MB image: work RAM and its mirrors, ROM
 * reads and ignored writes, reports of unmapped reads, DMA source pointers, VDP port decoding, and
 * how wide accesses split. The recording handlers are swapped into console->bus.tables per bank
 * and reach their state through bus.handlerContext.
 */
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "console/bus/bus_state.h"
#include "tests/bus/bus_fixture.h"

namespace {

class MemoryMapTest : public BusFixture {
 protected:
  void SetUp() override { Build(0x400000); }
};

TEST_F(MemoryMapTest, WorkRamIsBigEndianAndRepeatsAcrossItsBanks) {
  m68kWriteWord(*console, 0xFF0000, 0x1234);
  EXPECT_EQ(console->bus.workRam[0], 0x12);
  EXPECT_EQ(console->bus.workRam[1], 0x34);
  EXPECT_EQ(m68kReadWord(*console, 0xFF0000), 0x1234);
  // The 64 KB of work RAM repeats in every bank from 0xE0 to 0xFF, so 0xE00000 and 0xFF0000 reach
  // the same byte.
  EXPECT_EQ(m68kReadWord(*console, 0xE00000), 0x1234);
  EXPECT_EQ(m68kReadWord(*console, 0x7FF0000), 0x1234) << "bits above 23 are not decoded";

  // A long written through the 0xE8 mirror reads back through the 0xFF and 0xF0 mirrors; its last
  // byte, 0xEF, is at offset 0x1003.
  m68kWriteLong(*console, 0xE81000, 0xDEADBEEF);
  EXPECT_EQ(m68kReadLong(*console, 0xFF1000), 0xDEADBEEFu);
  EXPECT_EQ(m68kReadByte(*console, 0xF01003), 0xEF);
}

TEST_F(MemoryMapTest, WordReadAtTheLastWorkRamByteWrapsWithinIt) {
  console->bus.workRam[0xFFFF] = 0xAB;
  console->bus.workRam[0] = 0xCD;
  // The high byte is offset 0xFFFF and the low byte wraps to offset 0 of work RAM, not to address
  // 0 of the ROM.
  EXPECT_EQ(m68kReadWord(*console, 0xFFFFFF), 0xABCD);
  EXPECT_EQ(m68kReadWord(*console, 0xE0FFFF), 0xABCD);
}

TEST_F(MemoryMapTest, UnmappedReadsReportEachByteAndYieldZero) {
  EXPECT_EQ(Printed([&] { EXPECT_EQ(m68kReadByte(*console, 0x400000), 0); }),
            "Byte read from unmapped address 0x00400000\n");
  EXPECT_EQ(Printed([&] { EXPECT_EQ(m68kReadWord(*console, 0xBFFFFE), 0); }),
            "Byte read from unmapped address 0x00BFFFFE\n"
            "Byte read from unmapped address 0x00BFFFFF\n");
  EXPECT_EQ(Printed([&] { m68kWriteLong(*console, 0x500000, 0x12345678); }), "") << "writes vanish silently";
}

TEST_F(MemoryMapTest, RomIsReadInPlaceAndIgnoresWrites) {
  image_[0x123456] = 0x9A;
  image_[0x123457] = 0xBC;
  EXPECT_EQ(m68kReadWord(*console, 0x123456), 0x9ABC);
  EXPECT_EQ(m68kReadByte(*console, 0x123457), 0xBC);
  EXPECT_EQ(Printed([&] { m68kWriteWord(*console, 0x123456, 0); }), "");
  EXPECT_EQ(m68kReadWord(*console, 0x123456), 0x9ABC);
}

TEST_F(MemoryMapTest, DmaSourcesPointIntoRomAndWorkRamOnly) {
  // A ROM source points straight into the image buffer, and a work RAM source points into
  // bus.workRam at the offset within its mirror.
  EXPECT_EQ(m68kDmaSource(*console, 0x3FFFFE), image_.data() + 0x3FFFFE);
  EXPECT_EQ(m68kDmaSource(*console, 0xE01234), console->bus.workRam + 0x1234);
  const uint8_t* none = &image_[0];
  EXPECT_EQ(Printed([&] { none = m68kDmaSource(*console, 0xA10000); }), "Bad DMA source address: 0x00A10000\n");
  EXPECT_EQ(none, nullptr);
}

TEST_F(MemoryMapTest, VdpPortsRepeatInTheirBanks) {
  // The true cases differ from 0xC00000 only in bits 19 and 20, bits 8 to 15 and the low five
  // bits; each false case sets a bit among 5 to 7 or 16 to 18. Non-port addresses in these banks
  // read 0xFF per byte.
  const std::pair<uint32_t, bool> cases[] = {
      {0xC00000, true},  {0xC00104, true},  {0xC0001F, true},  {0xC80000, true},  {0xD0FF11, true},
      {0xD80004, true},  {0xC00020, false}, {0xC10000, false}, {0xC40000, false}, {0xDF0000, false},
  };
  for (const auto& [address, isPort] : cases) EXPECT_EQ(busIsVdpPort(address), isPort) << std::hex << address;
  EXPECT_EQ(m68kReadByte(*console, 0xC00020), 0xFF);
  EXPECT_EQ(m68kReadWord(*console, 0xC10000), 0xFFFF);
}

// Recording handlers show how wide accesses are split: each byte decoded by its own address.
using Writes = std::vector<std::pair<uint32_t, uint8_t>>;
void RecordWrite(Console& console, uint32_t address, uint32_t, uint32_t, uint8_t value) {
  static_cast<Writes*>(console.bus.handlerContext)->emplace_back(address, value);
}
uint8_t ReadLowAddressByte(Console&, uint32_t address, uint32_t, uint32_t) { return static_cast<uint8_t>(address); }

TEST_F(MemoryMapTest, WideAccessesCrossBanksByteByByte) {
  Writes writes;
  console->bus.handlerContext = &writes;
  console->bus.tables.byteWrite[0xA0] = RecordWrite;
  console->bus.tables.byteWrite[0xA1] = RecordWrite;
  m68kWriteLong(*console, 0xA0FFFE, 0x11223344);
  const Writes expected = {{0xA0FFFE, 0x11}, {0xA0FFFF, 0x22}, {0xA10000, 0x33}, {0xA10001, 0x44}};
  EXPECT_EQ(writes, expected);

  console->bus.tables.byteRead[0xA0] = ReadLowAddressByte;
  console->bus.tables.byteRead[0xA1] = ReadLowAddressByte;
  // Reading from 0xA0FFFF gives the low byte of each of the four addresses: 0xFF, 0x00, 0x01,
  // 0x02.
  EXPECT_EQ(m68kReadLong(*console, 0xA0FFFF), 0xFF000102u);
}

TEST(PartialImageTest, ReadsPastTheEndOfTheImageYieldZero) {
  std::vector<uint8_t> image(0x10001, 0x5A);
  // 0x10001 bytes need a second 64 KB bank for the one byte past 0x10000.
  ASSERT_EQ(cartridgeBankCount(static_cast<uint32_t>(image.size())), 2u);
  const std::unique_ptr<Console> console = consoleCreate(image.data(), static_cast<uint32_t>(image.size()));
  // 0x5A at 0x10000 is the image's last byte; from 0x10001 on, reads yield 0 with no report, and a
  // DMA source there is nullptr.
  EXPECT_EQ(m68kReadWord(*console, 0x010000), 0x5A00);
  EXPECT_EQ(m68kReadByte(*console, 0x010001), 0);
  EXPECT_EQ(m68kReadWord(*console, 0x01FFFF), 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(m68kDmaSource(*console, 0x010002), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bad DMA source address: 0x00010002\n");
}

}  // namespace
