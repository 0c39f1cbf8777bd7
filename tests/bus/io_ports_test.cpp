/*
 * Checks the I/O registers at 0xA10000-0xA1001F: their power-on values, which writes each register
 * keeps, how data ports 1 and 2 combine written bits with controller lines selected by TH, and
 * what even and out-of-range addresses read. SetUp builds a console from a 64 KB image and clears
 * the controller state, so every test starts with no button held.
 */
#include <cstdint>

#include "tests/bus/bus_fixture.h"

namespace {

// Controller state bits.
constexpr uint16_t kUp = 0x0101;
constexpr uint16_t kDown = 0x0202;
constexpr uint16_t kLeft = 0x0400;
constexpr uint16_t kRight = 0x0800;
constexpr uint16_t kA = 0x0010;
constexpr uint16_t kB = 0x1000;
constexpr uint16_t kC = 0x2000;
constexpr uint16_t kStart = 0x0020;

class IoPortsTest : public BusFixture {
 protected:
  void SetUp() override {
    Build(0x10000);
    busSetControllerState(*console, 0);
  }
};

TEST_F(IoPortsTest, RegistersStartAtTheirPowerOnValues) {
  const struct {
    uint32_t address;
    uint8_t value;
  } cases[] = {
      {0xA10001, 0xA0}, {0xA10003, 0x7F}, {0xA10005, 0x7F}, {0xA10007, 0x7F}, {0xA10009, 0x00},
      {0xA1000B, 0x00}, {0xA1000D, 0x00}, {0xA1000F, 0xFF}, {0xA10011, 0x00}, {0xA10013, 0x00},
      {0xA10015, 0xFF}, {0xA10017, 0x00}, {0xA10019, 0x00}, {0xA1001B, 0xFF}, {0xA1001D, 0x00},
      {0xA1001F, 0x00}, {0xA10000, 0xA0}, {0xA1000E, 0xFF},
  };
  for (const auto& c : cases) EXPECT_EQ(m68kReadByte(*console, c.address), c.value) << std::hex << c.address;
}

TEST_F(IoPortsTest, WritesFollowEachRegistersRule) {
  m68kWriteByte(*console, 0xA10001, 0xFF);  // version: read-only
  EXPECT_EQ(m68kReadByte(*console, 0xA10001), 0xA0);
  m68kWriteByte(*console, 0xA10011, 0x55);  // serial receive: read-only
  EXPECT_EQ(m68kReadByte(*console, 0xA10011), 0x00);
  m68kWriteByte(*console, 0xA1000A, 0x3C);  // even address of control port 2
  EXPECT_EQ(m68kReadByte(*console, 0xA1000B), 0x3C);
  m68kWriteByte(*console, 0xA10015, 0x12);  // serial transmit 2
  EXPECT_EQ(m68kReadByte(*console, 0xA10015), 0x12);
  m68kWriteByte(*console, 0xA10013, 0xFF);
  m68kWriteByte(*console, 0xA10013, 0xA5);  // serial control: the low four bits are not writable
  // After 0xFF and then 0xA5, the register reads 0xA0: the high four bits follow the last write
  // and the low four keep their power-on zeros.
  EXPECT_EQ(m68kReadByte(*console, 0xA10013), 0xA0);

  // Data port 2 with control 0x3C: lines 2 to 5 and bit 7 take the written bits.
  m68kWriteByte(*console, 0xA10005, 0x00);
  // 0x43 is TH as an input reading 1 (bit 6), plus D0 and D1 as inputs with no button held.
  EXPECT_EQ(m68kReadByte(*console, 0xA10005), 0x43);
}

// The held word is split by TH: its high byte gives the lines pulled low while TH is 1, and its
// low byte the lines pulled low while TH is 0, at the same bit numbers. For example, kUp | kC =
// 0x2101 with TH at 1 clears D0 and D5 from 0x7F, which gives 0x5E.
TEST_F(IoPortsTest, ControllerLinesFollowTh) {
  const struct {
    uint8_t control;
    uint8_t written;
    uint16_t held;
    uint8_t expected;
  } cases[] = {
      {0x40, 0x40, kUp | kC, 0x5E},
      {0x40, 0x00, kStart, 0x1F},
      {0x40, 0x40, 0, 0x7F},
      {0x40, 0x40, kLeft | kRight | kB | kDown, 0x61},
      {0x40, 0x00, kLeft | kRight | kB | kC, 0x3F},  // D2 and D3 read 1 while TH is 0
      {0x40, 0x00, kA | kDown, 0x2D},
      {0x40, 0xC0, 0, 0xFF},  // bit 7 is written through
      {0x00, 0x00, kUp, 0x7E},  // TH as an input reads 1: the TH = 1 lines
  };
  for (const auto& c : cases) {
    m68kWriteByte(*console, 0xA10009, c.control);
    m68kWriteByte(*console, 0xA10003, c.written);
    busSetControllerState(*console, c.held);
    EXPECT_EQ(m68kReadByte(*console, 0xA10003), c.expected) << std::hex << "held 0x" << c.held;
  }
}

TEST_F(IoPortsTest, EvenDataAddressReturnsTheLastRefresh) {
  m68kWriteByte(*console, 0xA10009, 0x40);
  m68kWriteByte(*console, 0xA10003, 0x40);
  busSetControllerState(*console, kUp);
  EXPECT_EQ(m68kReadByte(*console, 0xA10003), 0x7E);
  busSetControllerState(*console, 0);
  EXPECT_EQ(m68kReadByte(*console, 0xA10002), 0x7E);
  // The high byte comes from the even address, which returns the 0x7E latched by the earlier read;
  // the odd byte is read afresh with no button held and gives 0x7F.
  EXPECT_EQ(m68kReadWord(*console, 0xA10002), 0x7E7F) << "only the odd byte of a word read refreshes";
}

TEST_F(IoPortsTest, OtherOffsetsReadAsFloatingBus) {
  EXPECT_EQ(m68kReadByte(*console, 0xA10020), 0xFF);
  EXPECT_EQ(m68kReadByte(*console, 0xA11101), 0x00);
  EXPECT_EQ(m68kReadByte(*console, 0xA11200), 0xFF);
  EXPECT_EQ(m68kReadByte(*console, 0xA11201), 0xFF);
  EXPECT_EQ(m68kReadByte(*console, 0xA1FFFF), 0xFF);
}

}  // namespace
