#pragma once

#include <cstdint>

// Word and long accesses at odd addresses. A real 68000 refuses them with an address error; this
// console performs them as it always has, and on request also keeps a record of them, so that a
// tool can hold a program to the real chip's rule. While the record is off, the bus's only cost
// is one test of the address against a mask that is 0.

struct OddAccess {
  uint32_t pc;       // the instruction that made it; an odd pc means a jump to an odd address
  uint32_t address;  // 24 bits
  uint16_t opcode;
  uint8_t size;      // 2 or 4 bytes
  bool write;
};

// The first accesses are kept in full; after them only the count grows.
inline constexpr uint32_t kOddAccessesKept = 16;

struct Console;

// A console's record; a tool's, not part of the emulated state.
struct OddAccessLog {
  // 1 while the record is on, else 0; the 68000's accesses whose address has this bit set are
  // noted.
  uint32_t mask = 0;
  OddAccess kept[kOddAccessesKept] = {};
  uint32_t count = 0;
  // A long access is made of two word accesses, both at odd addresses once the first is: the long
  // is noted, its halves are not.
  uint32_t halvesToSkip = 0;
};

// Turning the record on empties it.
void busRecordOddAccesses(Console& console, bool on);
// Called for a word or long access of the 68000's whose address matches the mask.
void busNoteOddAccess(Console& console, uint32_t address, uint32_t size, bool write);
uint32_t busOddAccessCount(const Console& console);
// The address of the instruction the 68000 is executing, during one of its accesses.
uint32_t busInstructionAddress(Console& console);
// One of the kept accesses, in the order they happened; index < min(count, kOddAccessesKept).
const OddAccess& busOddAccess(const Console& console, uint32_t index);
