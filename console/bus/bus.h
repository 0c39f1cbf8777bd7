#pragma once

#include <cstdint>

struct Console;

// The 68000's 24-bit address space. Words and longs are big-endian. The bus operations are what
// every unit uses (the VDP's DMA, the Z80's bank window, the host's save interface); the 68000's
// own operations below add what only the CPU's accesses do.
uint8_t busReadByte(Console& console, uint32_t address);
uint16_t busReadWord(Console& console, uint32_t address);
uint32_t busReadLong(Console& console, uint32_t address);
void busWriteByte(Console& console, uint32_t address, uint8_t value);
void busWriteWord(Console& console, uint32_t address, uint16_t value);
void busWriteLong(Console& console, uint32_t address, uint32_t value);

// The 68000's accesses: the bus operations, counted as effects (see busM68kEffects) and, while
// the record is on, noted when a word or long is at an odd address (see odd_access.h).
uint8_t m68kReadByte(Console& console, uint32_t address);
uint16_t m68kReadWord(Console& console, uint32_t address);
uint32_t m68kReadLong(Console& console, uint32_t address);
void m68kWriteByte(Console& console, uint32_t address, uint8_t value);
void m68kWriteWord(Console& console, uint32_t address, uint16_t value);
void m68kWriteLong(Console& console, uint32_t address, uint32_t value);

// Host memory holding the bytes at the address, for DMA block copies; null (with a diagnostic)
// for a bank that has no direct memory. The pointer is good up to the end of its memory only:
// work RAM ends at offset 0xFFFF, the cartridge image at its length.
const uint8_t* m68kDmaSource(Console& console, uint32_t address);

// Zeroes the memories, resets the I/O registers and fills the dispatch tables: ROM banks
// (bankCount, at most 64), VDP, work RAM, Z80 window, I/O, then backup RAM when the cartridge
// declared some. The image is read in place and must outlive the console.
void busInit(Console& console, const uint8_t* image, uint32_t length, uint32_t bankCount);

// The controller in port 1: a set bit is a held button. High byte: the lines seen while TH is 1
// (Up 0x01, Down 0x02, Left 0x04, Right 0x08, B 0x10, C 0x20); low byte: those seen while TH is 0
// (Up 0x01, Down 0x02, A 0x10, Start 0x20). The 68000 frame asks the host for it as it starts.
void busSetControllerState(Console& console, uint16_t buttons);

// Work RAM: 68000 0xE00000-0xFFFFFF, 32 mirrors.
constexpr uint32_t kWorkRamSize = 0x10000;

// Dispatch tables, indexed by the bank (address bits 16 to 23). Byte handlers get the address
// masked to 24 bits, the bank and the offset within it (bits 0 to 15). Words are written as two
// byte writes, so there is no word-write table.
using BusByteRead = uint8_t (*)(Console& console, uint32_t address, uint32_t bank, uint32_t offset);
using BusByteWrite = void (*)(Console& console, uint32_t address, uint32_t bank, uint32_t offset, uint8_t value);
using BusWordRead = uint16_t (*)(Console& console, uint32_t address);
using BusDirectPointer = const uint8_t* (*)(Console& console, uint32_t address);

struct BusTables {
  BusByteRead byteRead[256];
  BusByteWrite byteWrite[256];
  BusWordRead wordRead[256];
  BusDirectPointer directPointer[256];
  // Banks whose reads only look at memory that nothing but writes changes: the cartridge ROM and
  // work RAM. Reads anywhere else count as effects (see busM68kEffects).
  bool plainRead[256];
};

// Accesses of the 68000 that do more than read plain memory: every write, and every read of a
// bank that is not plain. Unchanged across a stretch of the CPU's work, it shows that the
// stretch changed nothing through the bus and read nothing that answers differently when read
// again.
uint32_t busM68kEffects(const Console& console);
