// Jumps, calls, returns and the CPU-control instructions.
#include <atomic>

#include "console/z80/z80_core.h"
#include "console/z80/z80_handlers.h"

namespace {

// The ccc field: NZ, Z, NC, C, PO, PE, P, M; the low bit asks for the flag set.
bool z80Condition(uint16_t code) {
  static constexpr uint8_t kFlagOfPair[4] = {kZ80FlagZ, kZ80FlagC, kZ80FlagPV, kZ80FlagS};
  const bool flagSet = (z80F() & kFlagOfPair[code >> 1]) != 0;
  return flagSet == ((code & 1) != 0);
}

void z80JumpRelative() {
  const int8_t displacement = static_cast<int8_t>(z80Fetch());
  z80.pc = static_cast<uint16_t>(z80.pc + displacement);
}

}  // namespace

int32_t z80OpNOP(int32_t, const uint16_t*) { return z80Done(4); }

// PC already points past HALT: an interrupt returns to the instruction after it.
int32_t z80OpHALT(int32_t, const uint16_t*) {
  z80.stopped.store(1, std::memory_order_relaxed);
  return z80Done(4);
}

int32_t z80OpDI(int32_t, const uint16_t*) {
  z80.iff1 = 0;
  z80.iff2 = 0;
  return z80Done(4);
}

// The flip-flops are set two steps later, before the next instruction is fetched.
int32_t z80OpEI(int32_t, const uint16_t*) {
  z80.eiDelay = 2;
  return z80Done(4);
}

// The mm field: 00 mode 0, 10 mode 1, 11 mode 2.
int32_t z80OpIM(int32_t, const uint16_t* operands) {
  z80.interruptMode = static_cast<uint8_t>(operands[0] == 0 ? 0 : operands[0] - 1);
  return z80Done(8);
}

int32_t z80OpJP(int32_t, const uint16_t*) {
  z80.pc = z80FetchWord();
  return z80Done(10);
}

int32_t z80OpJPcc(int32_t, const uint16_t* operands) {
  const uint16_t target = z80FetchWord();
  if (z80Condition(operands[0])) z80.pc = target;
  return z80Done(10);
}

int32_t z80OpJPHL(int32_t, const uint16_t*) {
  z80.pc = z80HL();
  return z80Done(4, 8);
}

int32_t z80OpJR(int32_t, const uint16_t*) {
  z80JumpRelative();
  return z80Done(12);
}

// The cc field: NZ, Z, NC, C.
int32_t z80OpJRcc(int32_t, const uint16_t* operands) {
  if (!z80Condition(operands[0])) {
    ++z80.pc;
    return z80Done(7);
  }
  z80JumpRelative();
  return z80Done(12);
}

int32_t z80OpDJNZ(int32_t, const uint16_t*) {
  if (--z80.main[kZ80B] == 0) {
    ++z80.pc;
    return z80Done(8);
  }
  z80JumpRelative();
  return z80Done(13);
}

int32_t z80OpCALL(int32_t, const uint16_t*) {
  const uint16_t target = z80FetchWord();
  z80Push(z80.pc);
  z80.pc = target;
  return z80Done(17);
}

int32_t z80OpCALLcc(int32_t stage, const uint16_t* operands) {
  if (z80Condition(operands[0])) return z80OpCALL(stage, operands);
  z80.pc = static_cast<uint16_t>(z80.pc + 2);
  return z80Done(10);
}

int32_t z80OpRET(int32_t, const uint16_t*) {
  z80.pc = z80Pop();
  return z80Done(10);
}

int32_t z80OpRETcc(int32_t, const uint16_t* operands) {
  if (!z80Condition(operands[0])) return z80Done(5);
  z80.pc = z80Pop();
  return z80Done(11);
}

// RETN and RETI alike.
int32_t z80OpRETN(int32_t, const uint16_t*) {
  z80.pc = z80Pop();
  z80.iff1 = z80.iff2;
  return z80Done(14);
}

int32_t z80OpRST(int32_t, const uint16_t* operands) {
  z80Push(z80.pc);
  z80.pc = static_cast<uint16_t>(operands[0] * 8);
  return z80Done(11);
}
