// Placeholder 68000 until the core lands. Deleted by the core work.
#include "console/m68k/m68k.h"

void m68kInit() {}
void m68kReset() {}
uint32_t m68kStep() { return 1; }
void m68kRequestInterrupt(int32_t) {}
void m68kTakeException(uint32_t) {}
