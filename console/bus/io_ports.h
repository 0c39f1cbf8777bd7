#pragma once

#include <cstdint>

struct Console;

// The I/O chip at 0xA10000-0xA1FFFF: version, the three controller ports (a three-button
// controller on port 1) and the Z80's bus-request and reset registers.
struct IoPorts {
  // The registers are the odd bytes; an even address reaches the odd byte that follows it.
  uint8_t registers[32] = {};
  uint16_t controller = 0;  // see busSetControllerState

  bool operator==(const IoPorts&) const = default;
};

// Puts every register back to its power-on value; the controller state is kept.
void ioReset(IoPorts& io);

// The handlers of bank 0xA1.
uint8_t ioRead(Console& console, uint32_t address, uint32_t bank, uint32_t offset);
void ioWrite(Console& console, uint32_t address, uint32_t bank, uint32_t offset, uint8_t value);
