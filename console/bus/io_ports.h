#pragma once

#include <cstdint>

// The I/O chip at 0xA10000-0xA1FFFF: version, the three controller ports (a three-button
// controller on port 1) and the Z80's bus-request and reset registers.
struct IoPorts {
  // The registers are the odd bytes; an even address reaches the odd byte that follows it.
  uint8_t registers[32];
  uint16_t controller;  // see busSetControllerState
};

extern IoPorts ioPorts;

// Puts every register back to its power-on value; the controller state is kept.
void ioReset();

// The handlers of bank 0xA1.
uint8_t ioRead(uint32_t address, uint32_t bank, uint32_t offset);
void ioWrite(uint32_t address, uint32_t bank, uint32_t offset, uint8_t value);
