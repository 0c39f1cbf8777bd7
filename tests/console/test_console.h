#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace console_test {

// The test cartridge built from test_rom.s.
const std::string& TestRomPath();
const std::vector<uint8_t>& TestRom();
// The cartridge of waiting loops built from idle_rom.s.
const std::vector<uint8_t>& IdleRom();

// Builds the process's console around the test cartridge, once, with SDL's silent audio driver.
void StartTestConsole();

// Work RAM as the 68000 sees it at 0xFF0000-0xFFFFFF, big-endian.
uint16_t WorkRamWord(uint32_t address);

}  // namespace console_test
