// Placeholder bus until the memory map lands: reads 0, writes vanish. Deleted by the bus work.
#include "console/bus/bus.h"

uint8_t m68kReadByte(uint32_t) { return 0; }
uint16_t m68kReadWord(uint32_t) { return 0; }
uint32_t m68kReadLong(uint32_t) { return 0; }
void m68kWriteByte(uint32_t, uint8_t) {}
void m68kWriteWord(uint32_t, uint16_t) {}
void m68kWriteLong(uint32_t, uint32_t) {}
const uint8_t* m68kDmaSource(uint32_t) { return nullptr; }
