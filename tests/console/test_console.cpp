/*
 * Loads each test cartridge once, on first use, from the path the build supplies, builds a console
 * around the test cartridge, and reads big-endian words from a console's work RAM.
 */
#include "tests/console/test_console.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "console/bus/bus.h"

namespace console_test {

const std::string& TestRomPath() {
  static const std::string path = FARROWDELL_TEST_ROM;
  return path;
}

namespace {

std::vector<uint8_t> ReadRom(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened gives an empty range, so a missing cartridge yields an empty
  // vector rather than an error.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

}  // namespace

const std::vector<uint8_t>& TestRom() {
  static const std::vector<uint8_t> rom = ReadRom(TestRomPath());
  return rom;
}

const std::vector<uint8_t>& IdleRom() {
  static const std::vector<uint8_t> rom = ReadRom(FARROWDELL_IDLE_ROM);
  return rom;
}

std::unique_ptr<Console> MakeTestConsole(const ConsoleHost& host) {
  const std::vector<uint8_t>& rom = TestRom();
  EXPECT_FALSE(rom.empty()) << "the test cartridge " << TestRomPath() << " is missing";
  return consoleCreate(rom.data(), static_cast<uint32_t>(rom.size()), host);
}

uint16_t WorkRamWord(const Console& console, uint32_t address) {
  // Masking with kWorkRamSize - 1 keeps only the offset, so 0xFF0010 and 0x0010 read the same
  // word.
  const uint8_t* ram = console.bus.workRam + (address & (kWorkRamSize - 1));
  return static_cast<uint16_t>(ram[0] << 8 | ram[1]);
}

}  // namespace console_test
