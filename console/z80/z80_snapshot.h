#pragma once

#include <cstdint>

#include "console/z80/z80.h"

class SnapshotReader;
class SnapshotWriter;

// What of a Z80 and its map a console snapshot holds: the registers and the instruction in
// progress, the lines the 68000 side drives, the RAM and the bank register. A plain copy, so a
// load can be checked whole before any of it reaches the console.
struct Z80Snapshot {
  uint8_t main[8];
  uint8_t alternate[8];
  uint16_t pc, sp, ix, iy, ir;
  uint8_t iff1, iff2, interruptMode;
  uint16_t operands[8];
  uint16_t opcode;
  int32_t ixSelected, iySelected, prefixStage;
  int32_t resetRequest, stopped;
  int32_t eiDelay, wait;
  int8_t interruptLine;
  uint8_t ram[kZ80RamSize];
  uint32_t bankBase;
};

// Between two steps (no prefix byte chain under way), as every frame boundary is.
void z80Capture(const Z80State& z80, const Z80Map& map, Z80Snapshot& snapshot);
void z80Restore(Z80State& z80, Z80Map& map, const Z80Snapshot& snapshot);

void z80Save(SnapshotWriter& out, const Z80Snapshot& snapshot);
// A load that fails leaves what it read half-filled.
bool z80Load(SnapshotReader& in, Z80Snapshot& snapshot);
