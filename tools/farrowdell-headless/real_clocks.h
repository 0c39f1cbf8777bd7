#pragma once

#include <cstdint>

#include "console/m68k/m68k.h"

// What one step of the 68000 would have cost a real 68000, in its own clocks: the clock counts of
// the chip maker's manual for each instruction form and addressing mode (real_clocks.cpp holds
// them as a table), beside the console's own cost model, which stays as it is. Only the strict
// check uses them, to see the program against the real console's beam.
//
// A step is described by the CPU state before and after it, as the console's watch gives them:
// the instruction (or an interrupt taken before it), the registers its data-dependent costs
// depend on (shift counts, multiplier bits, the division's steps, branches taken) and the words
// after the opcode, read through `read` (which returns 0 where nothing can be read without a
// side effect).
struct RealStep {
  const M68kState& before;
  const M68kState& after;
  uint32_t pc;     // where the instruction that ran begins
  bool interrupt;  // the step took an interrupt before that instruction
  uint16_t (*read)(const void* memory, uint32_t address);
  const void* memory;
};

uint32_t m68kRealClocks(const RealStep& step);

// An instruction form of the table, by the opcode it matches, for tools and tests that speak of
// forms: its name ("MOVE.W", "Bcc", ...), or "not decoded" for an opcode our 68000 takes as
// illegal.
const char* m68kRealForm(uint16_t opcode);
