#pragma once

#include <cstdint>

// The console's Z80: one instance, stepped one clock period at a time by the sound thread.
void z80Init();
void z80Reset();
void z80Step();
void z80RequestInterrupt(int8_t level);

// The Z80's memory map and ports.
uint8_t z80ReadByte(uint16_t address);
void z80WriteByte(uint16_t address, uint8_t value);
uint8_t z80ReadPort(uint16_t port);

// The 68000's view: byte reads and writes of 0xA00000-0xA0FFFF (offset = address AND 0xFFFF), the
// bus-request register (0xA11100) and the reset register (0xA11200).
uint8_t z80WindowReadByte(uint16_t offset);
void z80WindowWriteByte(uint16_t offset, uint8_t value);
uint8_t z80BusRequestRead();
void z80BusRequestWrite(uint8_t value);
void z80ResetWrite(uint8_t value);
