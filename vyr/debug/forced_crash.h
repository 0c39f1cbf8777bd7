#pragma once

#include <cstdint>

// Crashes on purpose, for the tests of crash reports (and the program's test hook); nothing else
// includes this. Not inlined, so that each shows in a report's stack under its own name.
namespace vyr::debug::forced_crash {

// A store to an address in the never-mapped first page, but not null (the sanitizers catch a
// null store), through a volatile the compiler cannot see through.
[[gnu::noinline]] inline void CrashByWritingNowhere() {
  volatile uintptr_t nowhere = 0x10;
  *reinterpret_cast<volatile int*>(nowhere) = 1;
}

inline volatile bool stopRecursing = false;

// Each call keeps a frame of its own (the sum after the call is no tail call) until the stack
// runs out.
[[gnu::noinline]] inline int RecurseWithoutEnd(int depth) {
  volatile char frame[256];
  frame[0] = static_cast<char>(depth);
  if (stopRecursing) return frame[0];
  return RecurseWithoutEnd(depth + 1) + frame[0];
}

}  // namespace vyr::debug::forced_crash
