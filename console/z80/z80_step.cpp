// The Z80's clock: one call of z80Step per clock period. An instruction executes whole in the
// step that fetches it and then leaves its cycle count as idle steps; each prefix byte takes a
// step of its own.
#include <atomic>
#include <cstring>

#include "console/z80/z80.h"
#include "console/z80/z80_core.h"
#include "console/z80/z80_decode.h"
#include "console/z80/z80_handlers.h"

Z80State::Z80State(const Z80Memory& memory) : memory(memory), tables(&z80DecodeTables()) {}

void z80Reset(Z80State& z) {
  for (int32_t i = 0; i < 8; ++i) {
    z.main[i] = 0;
    z.alternate[i] = 0;
  }
  z.pc = 0;
  z.interruptMode = 0;
  z.prefixStage = 0;
  z.wait = 0;
  z.eiDelay = 0;
}

void z80RequestInterrupt(Z80State& z, int8_t level) {
  int8_t line = z.interruptLine.load(std::memory_order_relaxed);
  while (line < level && !z.interruptLine.compare_exchange_weak(line, level, std::memory_order_release)) {
  }
}

namespace {

// The current opcode and its operand fields, as the table's description splits them (taken
// apart when the table was built).
inline void z80LatchOpcode(Z80State& z, const Z80DecodeEntry& entry, uint8_t opcode) {
  z.opcode = opcode;
  if (entry.desc == nullptr) return;
  std::memcpy(z.operands, entry.operands, sizeof z.operands);
}

// A request is consumed by the check that sees it, accepted or not: one that finds interrupts
// disabled is lost.
bool z80AcceptInterrupt(Z80State& z) {
  if (z.interruptLine.load(std::memory_order_relaxed) == -1) return false;
  const int8_t line = z.interruptLine.exchange(-1, std::memory_order_acquire);
  if (line != 0 || z.iff1 == 0) return false;
  z.iff2 = z.iff1;
  z.iff1 = 0;
  z.stopped.store(0, std::memory_order_relaxed);  // ends a HALT, and a bus request too
  if (z.interruptMode == 2) {
    const uint16_t target = z80ReadWord(z, static_cast<uint16_t>((z.ir & 0xFF00) | 0xFF));
    z80Push(z, z.pc);
    z.pc = target;
    z.wait = 19;
  } else {
    z80Push(z, z.pc);
    z.pc = 0x0038;
    z.wait = 13;
  }
  return true;
}

// Fetches the byte after a prefix through the prefix's table, counting it in R, and runs its
// handler at stage 1.
int32_t z80DispatchPrefixed(Z80State& z, const Z80DecodeTable& table) {
  z80CountRefresh(z);
  const uint8_t opcode = z80Fetch(z);
  const Z80DecodeEntry& entry = table.entries[opcode];
  z80LatchOpcode(z, entry, opcode);
  return entry.handler(z, 1, z.operands);
}

// No instruction has more than two prefix bytes; a longer run (memory filled with DD or FD) goes
// on at the next step after this many, so that every step returns and time passes while the Z80
// walks through it, as the real chip spends four cycles on each of them.
constexpr int32_t kLongestPrefixChainInOneStep = 4;

// A prefix byte costs a step of its own (stage 0 asks for the next stage); at stage 1 it fetches
// the byte after it, which may be another prefix that chains within the same step. DD and FD
// select their index register for the instruction they start; ED deselects both.
int32_t z80EnterPrefix(Z80State& z, int32_t stage, int32_t ixSelected, int32_t iySelected, const Z80DecodeTable& table) {
  if (stage == 0 || z.prefixChainLength == kLongestPrefixChainInOneStep) return 1;
  z.ixSelected = ixSelected;
  z.iySelected = iySelected;
  ++z.prefixChainLength;
  const int32_t nextStage = z80DispatchPrefixed(z, table);
  --z.prefixChainLength;
  return nextStage;
}

}  // namespace

int32_t z80PrefixDD(Z80State& z, int32_t stage, const uint16_t*) { return z80EnterPrefix(z, stage, 1, 0, z.tables->main); }
int32_t z80PrefixFD(Z80State& z, int32_t stage, const uint16_t*) { return z80EnterPrefix(z, stage, 0, 1, z.tables->main); }
int32_t z80PrefixED(Z80State& z, int32_t stage, const uint16_t*) { return z80EnterPrefix(z, stage, 0, 0, z.tables->ed); }

// DD CB d op and FD CB d op: the displacement comes before the operation byte; it is skipped
// here and read back behind the operation by the handler.
int32_t z80PrefixCB(Z80State& z, int32_t stage, const uint16_t*) {
  if (stage == 0) return 1;
  if (z80Indexed(z)) ++z.pc;
  return z80DispatchPrefixed(z, z.tables->cb);
}

void z80Step(Z80State& z) {
  if (z.resetRequest.load(std::memory_order_relaxed) != 0 &&
      z.resetRequest.exchange(0, std::memory_order_acquire) != 0) {
    z80Reset(z);
    return;
  }
  if (z.prefixStage != 0) {
    z.prefixStage = z.tables->main.entries[z.opcode].handler(z, z.prefixStage, z.operands);
    return;
  }
  if (z.eiDelay != 0 && --z.eiDelay == 0) {
    z.iff1 = 1;
    z.iff2 = 1;
  }
  if (z.wait != 0) {
    --z.wait;
    return;
  }
  z.ixSelected = 0;
  z.iySelected = 0;
  z80CountRefresh(z);
  if (z80AcceptInterrupt(z)) return;
  if (z.stopped.load(std::memory_order_acquire) != 0) return;

  const uint8_t opcode = z80Fetch(z);
  const Z80DecodeEntry& entry = z.tables->main.entries[opcode];
  z80LatchOpcode(z, entry, opcode);
  z.prefixStage = entry.handler(z, 0, z.operands);
}
