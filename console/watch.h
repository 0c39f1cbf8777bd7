#pragma once

#include <cstdint>

struct Console;

// For tools that hold a program to rules of the real console beyond this console's own: calls
// around every step of the 68000. A console without a watch (the usual case) pays nothing for
// the possibility; with one, its frames run every step as a step, idle waits included, which
// changes no result (see line_loop.cpp). Set between frames; the watch outlives its use.
//
// - beforeStep: the 68000 is about to step (accept a pending interrupt if it may, then execute
//   one instruction) from the CPU state as it stands, at this core cycle of the frame.
// - afterStep: the step cost this many core cycles; the CPU state is as it left it. The frame's
//   line events at the cycles the step covered come after this call.
struct ConsoleWatch {
  void (*beforeStep)(void* context, Console& console, uint32_t cycle) = nullptr;
  void (*afterStep)(void* context, Console& console, uint32_t cycle, uint32_t cost) = nullptr;
  void* context = nullptr;
};
