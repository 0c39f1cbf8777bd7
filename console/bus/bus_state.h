#pragma once

#include <cstdint>

#include "console/bus/bus.h"

// Everything the 68000 memory map owns besides the cartridge's backup RAM, the Z80's RAM (see
// busZ80Ram) and the VDP's memories (kept in the VDP's own state): one instance for the process,
// zeroed memories and filled tables after busInit.
struct BusState {
  uint8_t workRam[kWorkRamSize];
  const uint8_t* image;
  uint32_t imageLength;
  BusTables tables;
};

extern BusState busState;

// The handlers shared by several banks, for the cartridge and I/O parts of the map.
uint8_t busUnmappedRead(uint32_t address, uint32_t bank, uint32_t offset);
void busIgnoredWrite(uint32_t address, uint32_t bank, uint32_t offset, uint8_t value);
uint16_t busTwoByteWordRead(uint32_t address);
const uint8_t* busBadDmaSource(uint32_t address);

// True where the VDP answers: (address AND 0xE700E0) = 0xC00000.
bool busIsVdpPort(uint32_t address);
