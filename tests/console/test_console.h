#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"

namespace console_test {

// The test cartridge built from test_rom.s.
const std::string& TestRomPath();
const std::vector<uint8_t>& TestRom();
// The cartridge of waiting loops built from idle_rom.s.
const std::vector<uint8_t>& IdleRom();

// A console of its own around the test cartridge, with the host's calls; fails the test when the
// cartridge is missing.
std::unique_ptr<Console> MakeTestConsole(const ConsoleHost& host = {});

// Work RAM as the 68000 sees it at 0xFF0000-0xFFFFFF, big-endian.
uint16_t WorkRamWord(const Console& console, uint32_t address);

}  // namespace console_test
