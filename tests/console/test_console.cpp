#include "tests/console/test_console.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "console/bus/bus.h"
#include "console/console.h"

namespace console_test {

const std::string& TestRomPath() {
  static const std::string path = FARROWDELL_TEST_ROM;
  return path;
}

namespace {

std::vector<uint8_t> ReadRom(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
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

void StartTestConsole() {
  static const bool started = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::vector<uint8_t>& rom = TestRom();
    return !rom.empty() && consoleInit(rom.data(), static_cast<uint32_t>(rom.size()));
  }();
  ASSERT_TRUE(started) << "the test cartridge " << TestRomPath() << " did not start";
}

uint16_t WorkRamWord(uint32_t address) {
  const uint8_t* ram = busWorkRam() + (address & (kWorkRamSize - 1));
  return static_cast<uint16_t>(ram[0] << 8 | ram[1]);
}

}  // namespace console_test
