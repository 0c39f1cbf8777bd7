#pragma once

#include <cstdint>

// The console's PSG: three tone channels and one noise channel.
void psgWrite(uint8_t value);
void psgUpdate();
uint16_t psgOutput();
