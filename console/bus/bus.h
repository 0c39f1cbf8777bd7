#pragma once

#include <cstdint>

// The 68000's 24-bit address space. Every access of the 68000, of the VDP's DMA and of the host's
// save interface goes through these operations; words and longs are big-endian.
uint8_t m68kReadByte(uint32_t address);
uint16_t m68kReadWord(uint32_t address);
uint32_t m68kReadLong(uint32_t address);
void m68kWriteByte(uint32_t address, uint8_t value);
void m68kWriteWord(uint32_t address, uint16_t value);
void m68kWriteLong(uint32_t address, uint32_t value);

// Host memory holding the bytes at the address, for DMA block copies; null (with a diagnostic)
// for a bank that has no direct memory.
const uint8_t* m68kDmaSource(uint32_t address);
