// Placeholder Z80 until the Z80 lands. Deleted by the Z80 work.
#include "console/z80/z80.h"

void z80Init() {}
void z80Reset() {}
void z80Step() {}
void z80RequestInterrupt(int8_t) {}
uint8_t z80ReadByte(uint16_t) { return 0xFF; }
void z80WriteByte(uint16_t, uint8_t) {}
uint8_t z80ReadPort(uint16_t) { return 0xFF; }
uint8_t z80WindowReadByte(uint16_t) { return 0xFF; }
void z80WindowWriteByte(uint16_t, uint8_t) {}
uint8_t z80BusRequestRead() { return 0; }
void z80BusRequestWrite(uint8_t) {}
void z80ResetWrite(uint8_t) {}
