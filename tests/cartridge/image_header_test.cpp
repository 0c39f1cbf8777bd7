// The embedded cartridge image: what the console and the host read from it (header, vectors,
// level table) and the copy installed beside the program.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cartridge/cartridge_image.h"
#include "cartridge/host_contract.h"

namespace {

uint32_t word(uint32_t address) { return static_cast<uint32_t>(cartridgeImage[address] << 8 | cartridgeImage[address + 1]); }
uint32_t longAt(uint32_t address) { return word(address) << 16 | word(address + 2); }
std::string text(uint32_t address, size_t length) {
  return std::string(reinterpret_cast<const char*>(cartridgeImage + address), length);
}

constexpr uint32_t kLevelTable = LEVEL_TABLE_ADDRESS;
constexpr uint32_t kCodeStart = 0x200;

TEST(CartridgeImage, HeaderDescribesA4MiBCartridgeWithoutBackupRam) {
  EXPECT_EQ(text(0x100, 16), "SEGA MEGA DRIVE ");
  EXPECT_EQ(text(0x120, 48), "FARROWDELL" + std::string(38, ' '));
  EXPECT_EQ(text(0x150, 48), "FARROWDELL" + std::string(38, ' '));
  EXPECT_EQ(cartridgeImage[0x190], 'J');
  EXPECT_EQ(longAt(0x1A0), 0x000000u);
  EXPECT_EQ(longAt(0x1A4), kCartridgeImageSize - 1);
  EXPECT_EQ(longAt(0x1A8), 0xFF0000u);
  EXPECT_EQ(longAt(0x1AC), 0xFFFFFFu);
  EXPECT_NE(text(0x1B0, 2), "RA");
}

TEST(CartridgeImage, ChecksumCoversEverythingAfterTheHeader) {
  uint16_t sum = 0;
  for (uint32_t a = 0x200; a < kCartridgeImageSize; a += 2) sum = static_cast<uint16_t>(sum + word(a));
  EXPECT_EQ(word(0x18E), sum);
}

TEST(CartridgeImage, VectorsPointIntoTheProgram) {
  const uint32_t stack = longAt(0x00);
  EXPECT_GE(stack, 0xFF0000u);
  EXPECT_LE(stack, 0x1000000u);
  // Start-up, horizontal and vertical interrupt, and the illegal-instruction trap are code.
  for (uint32_t vector : {0x04u, 0x70u, 0x78u, 0x10u}) {
    const uint32_t target = longAt(vector);
    EXPECT_GE(target, kCodeStart) << std::hex << vector;
    EXPECT_LT(target, kLevelTable) << std::hex << vector;
    EXPECT_EQ(target % 2, 0u) << std::hex << vector;
  }
  EXPECT_NE(longAt(0x70), longAt(0x10));
  EXPECT_NE(longAt(0x78), longAt(0x10));
}

TEST(CartridgeImage, LevelTableLeadsToRecordsThatKnowTheirIndex) {
  // The host rebuilds a level's record address from its index through this table, and finds the
  // index again at record + 0x65.
  uint32_t levels = 0;
  for (uint32_t entry = longAt(kLevelTable); entry > kLevelTable && entry < 0x100000;
       entry = longAt(kLevelTable + 4 * ++levels)) {
    EXPECT_EQ(cartridgeImage[entry + 0x65], levels) << "record at 0x" << std::hex << entry;
  }
  EXPECT_GE(levels, 2u);
}

TEST(CartridgeImage, InstalledCopyMatchesTheEmbeddedImage) {
  std::ifstream file(FARROWDELL_INSTALLED_IMAGE, std::ios::binary);
  ASSERT_TRUE(file) << FARROWDELL_INSTALLED_IMAGE;
  std::vector<char> installed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_EQ(installed.size(), kCartridgeImageSize);
  EXPECT_EQ(std::memcmp(installed.data(), cartridgeImage, kCartridgeImageSize), 0);
}

}  // namespace
