#pragma once

#include <cstdint>

// The console's 68000. One instance; memory is reached only through the bus operations.
void m68kInit();
void m68kReset();
// Accepts a pending interrupt if allowed, then executes one instruction; returns its cost in
// core cycles (0 is possible).
uint32_t m68kStep();
void m68kRequestInterrupt(int32_t level);
void m68kTakeException(uint32_t vectorAddress);
