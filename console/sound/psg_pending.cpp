// Placeholder PSG until the PSG lands. Deleted by the PSG work.
#include "console/sound/psg.h"

void psgWrite(uint8_t) {}
void psgUpdate() {}
uint16_t psgOutput() { return 0; }
