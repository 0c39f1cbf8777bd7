// Placeholder Z80 memory map until the map lands. Deleted by the Z80 work.
#include "console/z80/z80.h"

uint8_t z80ReadByte(uint16_t) { return 0xFF; }
void z80WriteByte(uint16_t, uint8_t) {}
uint8_t z80ReadPort(uint16_t) { return 0xFF; }
uint8_t z80WindowReadByte(uint16_t) { return 0xFF; }
void z80WindowWriteByte(uint16_t, uint8_t) {}
uint8_t z80BusRequestRead() { return 0; }
void z80BusRequestWrite(uint8_t) {}
void z80ResetWrite(uint8_t) {}
