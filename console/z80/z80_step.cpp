// The Z80's clock: one call of z80Step per clock period. An instruction executes whole in the
// step that fetches it and then leaves its cycle count as idle steps; each prefix byte takes a
// step of its own.
#include <atomic>
#include <cstring>

#include "console/z80/z80.h"
#include "console/z80/z80_core.h"
#include "console/z80/z80_decode.h"
#include "console/z80/z80_handlers.h"

Z80State z80;
std::atomic<int8_t> z80InterruptLine{-1};
Z80Memory z80Memory = z80ConsoleMemory();

void z80SetMemory(const Z80Memory& memory) { z80Memory = memory; }

void z80Reset() {
  for (int32_t i = 0; i < 8; ++i) {
    z80.main[i] = 0;
    z80.alternate[i] = 0;
  }
  z80.pc = 0;
  z80.interruptMode = 0;
  z80.prefixStage = 0;
  z80.wait = 0;
  z80.eiDelay = 0;
}

void z80RequestInterrupt(int8_t level) {
  int8_t line = z80InterruptLine.load(std::memory_order_relaxed);
  while (line < level && !z80InterruptLine.compare_exchange_weak(line, level, std::memory_order_release)) {
  }
}

namespace {

// The current opcode and its operand fields, as the table's description splits them (taken
// apart when the table was built).
inline void z80LatchOpcode(const Z80DecodeEntry& entry, uint8_t opcode) {
  z80.opcode = opcode;
  if (entry.desc == nullptr) return;
  std::memcpy(z80.operands, entry.operands, sizeof z80.operands);
}

// A request is consumed by the check that sees it, accepted or not: one that finds interrupts
// disabled is lost.
bool z80AcceptInterrupt() {
  if (z80InterruptLine.load(std::memory_order_relaxed) == -1) return false;
  const int8_t line = z80InterruptLine.exchange(-1, std::memory_order_acquire);
  if (line != 0 || z80.iff1 == 0) return false;
  z80.iff2 = z80.iff1;
  z80.iff1 = 0;
  z80.stopped.store(0, std::memory_order_relaxed);  // ends a HALT, and a bus request too
  if (z80.interruptMode == 2) {
    const uint16_t target = z80ReadWord(static_cast<uint16_t>((z80.ir & 0xFF00) | 0xFF));
    z80Push(z80.pc);
    z80.pc = target;
    z80.wait = 19;
  } else {
    z80Push(z80.pc);
    z80.pc = 0x0038;
    z80.wait = 13;
  }
  return true;
}

// Fetches the byte after a prefix through the prefix's table, counting it in R, and runs its
// handler at stage 1.
int32_t z80DispatchPrefixed(const Z80DecodeTable& table) {
  z80CountRefresh();
  const uint8_t opcode = z80Fetch();
  const Z80DecodeEntry& entry = table.entries[opcode];
  z80LatchOpcode(entry, opcode);
  return entry.handler(1, z80.operands);
}

// A prefix byte costs a step of its own (stage 0 asks for the next stage); at stage 1 it fetches
// the byte after it, which may be another prefix that chains within the same step. DD and FD
// select their index register for the instruction they start; ED deselects both.
int32_t z80EnterPrefix(int32_t stage, int32_t ixSelected, int32_t iySelected, const Z80DecodeTable& table) {
  if (stage == 0) return 1;
  z80.ixSelected = ixSelected;
  z80.iySelected = iySelected;
  return z80DispatchPrefixed(table);
}

}  // namespace

int32_t z80PrefixDD(int32_t stage, const uint16_t*) { return z80EnterPrefix(stage, 1, 0, z80MainTable); }
int32_t z80PrefixFD(int32_t stage, const uint16_t*) { return z80EnterPrefix(stage, 0, 1, z80MainTable); }
int32_t z80PrefixED(int32_t stage, const uint16_t*) { return z80EnterPrefix(stage, 0, 0, z80EdTable); }

// DD CB d op and FD CB d op: the displacement comes before the operation byte; it is skipped
// here and read back behind the operation by the handler.
int32_t z80PrefixCB(int32_t stage, const uint16_t*) {
  if (stage == 0) return 1;
  if (z80Indexed()) ++z80.pc;
  return z80DispatchPrefixed(z80CbTable);
}

void z80Step() {
  if (z80.resetRequest.load(std::memory_order_relaxed) != 0 &&
      z80.resetRequest.exchange(0, std::memory_order_acquire) != 0) {
    z80Reset();
    return;
  }
  if (z80.prefixStage != 0) {
    z80.prefixStage = z80MainTable.entries[z80.opcode].handler(z80.prefixStage, z80.operands);
    return;
  }
  if (z80.eiDelay != 0 && --z80.eiDelay == 0) {
    z80.iff1 = 1;
    z80.iff2 = 1;
  }
  if (z80.wait != 0) {
    --z80.wait;
    return;
  }
  z80.ixSelected = 0;
  z80.iySelected = 0;
  z80CountRefresh();
  if (z80AcceptInterrupt()) return;
  if (z80.stopped.load(std::memory_order_acquire) != 0) return;

  const uint8_t opcode = z80Fetch();
  const Z80DecodeEntry& entry = z80MainTable.entries[opcode];
  z80LatchOpcode(entry, opcode);
  z80.prefixStage = entry.handler(0, z80.operands);
}
