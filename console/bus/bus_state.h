#pragma once

#include <cstdint>

#include "console/bus/bus.h"

// Everything the 68000 memory map owns besides the cartridge's backup RAM, the Z80's RAM and the
// VDP's memories: zeroed memories and filled tables after busInit.
struct BusState {
  uint8_t workRam[kWorkRamSize] = {};
  const uint8_t* image = nullptr;
  uint32_t imageLength = 0;
  BusTables tables = {};
  // See busM68kEffects; touched by the 68000 side only.
  uint32_t m68kEffects = 0;
  // For handlers that a tool or a test installs over busInit's: whatever they need to reach.
  void* handlerContext = nullptr;
};

// The handlers shared by several banks, for the cartridge and I/O parts of the map.
uint8_t busUnmappedRead(Console& console, uint32_t address, uint32_t bank, uint32_t offset);
void busIgnoredWrite(Console& console, uint32_t address, uint32_t bank, uint32_t offset, uint8_t value);
uint16_t busTwoByteWordRead(Console& console, uint32_t address);
const uint8_t* busBadDmaSource(Console& console, uint32_t address);

// True where the VDP answers: (address AND 0xE700E0) = 0xC00000.
bool busIsVdpPort(uint32_t address);
