#include "console/m68k/m68k_snapshot.h"

#include "console/m68k/cpu.h"
#include "console/snapshot_io.h"

void m68kSave(SnapshotWriter& out, const M68kState& cpu) {
  out.Put(cpu.regs);
  out.Put(cpu.pc);
  out.Put(cpu.sr);
  out.Put(cpu.savedUsp);
  out.Put(cpu.savedSsp);
  out.Put(cpu.pendingLevel);
  out.Put(cpu.opcode);
  out.Put(cpu.fields);
  out.Put(cpu.size);
  out.Put(cpu.valueMask);
  out.Put(cpu.signBit);
  out.Put(cpu.keepMask);
}

// Whatever the registers hold, the core goes on from it; only the operand size, which the
// handlers' masks follow, and the status register's unimplemented bits, which it never sets,
// have values the core cannot reach.
bool m68kLoad(SnapshotReader& in, M68kState& cpu) {
  in.Get(cpu.regs);
  in.Get(cpu.pc);
  in.Get(cpu.sr);
  in.Get(cpu.savedUsp);
  in.Get(cpu.savedSsp);
  in.Get(cpu.pendingLevel);
  in.Get(cpu.opcode);
  in.Get(cpu.fields);
  in.Get(cpu.size);
  in.Get(cpu.valueMask);
  in.Get(cpu.signBit);
  in.Get(cpu.keepMask);
  in.Check((cpu.sr & ~kM68kSrImplemented) == 0, "the 68000's status register");
  in.Check(cpu.pendingLevel >= -1 && cpu.pendingLevel <= 7, "the 68000's pending interrupt");
  in.Check(cpu.size == 0 || cpu.size == 1 || cpu.size == 2 || cpu.size == 4, "the 68000's operand size");
  return in.Ok();
}
