/*
 * Builds a console around a 4 MB image whose first eight bytes give the reset stack pointer and PC
 * and whose bytes from 0x1B0 describe backup RAM. It then checks the 68000's registers after
 * reset, the size of the backup RAM buffer and a byte read through the bus.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "console/console.h"

namespace {

TEST(ConsoleInitTest, BuildsTheConsoleAroundTheImage) {
  std::vector<uint8_t> image(0x400000, 0);
  const uint8_t header[] = {0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x02, 0x00};  // SSP, PC
  std::copy(std::begin(header), std::end(header), image.begin());
  image[0x1B0] = 'R';
  image[0x1B1] = 'A';
  image[0x1B2] = 0xF8;
  image[0x1B5] = 0x20;  // first 0x200001, last 0x203FFF, after a ROM ending at 0
  image[0x1B7] = 0x01;
  image[0x1B9] = 0x20;
  image[0x1BA] = 0x3F;
  image[0x1BB] = 0xFF;
  const std::unique_ptr<Console> console = consoleCreate(image.data(), static_cast<uint32_t>(image.size()));
  ASSERT_NE(console, nullptr);
  const M68kState& cpu = console->m68k;
  EXPECT_EQ(cpu.regs[15], 0x00FFFE00u);
  EXPECT_EQ(cpu.pc, 0x00000200u);
  EXPECT_EQ(cpu.sr, 0x2700);
  // 8192 is (0x203FFF - 0x200001) / 2 + 1, one byte for every other address in the range.
  EXPECT_EQ(console->backupRam.buffer.size(), 8192u);
  // Address 7 reads the image in place: header byte 7, the low byte of the PC, is 0.
  EXPECT_EQ(m68kReadByte(*console, 0x000007), 0x00);
}

}  // namespace
