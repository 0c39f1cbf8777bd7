// Jumps, calls, returns and the CPU-control instructions.
#include <atomic>

#include "console/z80/z80_core.h"
#include "console/z80/z80_handlers.h"

namespace {

// The ccc field: NZ, Z, NC, C, PO, PE, P, M; the low bit asks for the flag set.
bool z80Condition(Z80State& z, uint16_t code) {
  static constexpr uint8_t kFlagOfPair[4] = {kZ80FlagZ, kZ80FlagC, kZ80FlagPV, kZ80FlagS};
  const bool flagSet = (z80F(z) & kFlagOfPair[code >> 1]) != 0;
  return flagSet == ((code & 1) != 0);
}

void z80JumpRelative(Z80State& z) {
  const int8_t displacement = static_cast<int8_t>(z80Fetch(z));
  z.pc = static_cast<uint16_t>(z.pc + displacement);
}

}  // namespace

int32_t z80OpNOP(Z80State& z, int32_t, const uint16_t*) { return z80Done(z, 4); }

// PC already points past HALT: an interrupt returns to the instruction after it.
int32_t z80OpHALT(Z80State& z, int32_t, const uint16_t*) {
  z.stopped.store(1, std::memory_order_relaxed);
  return z80Done(z, 4);
}

int32_t z80OpDI(Z80State& z, int32_t, const uint16_t*) {
  z.iff1 = 0;
  z.iff2 = 0;
  return z80Done(z, 4);
}

// The flip-flops are set two steps later, before the next instruction is fetched.
int32_t z80OpEI(Z80State& z, int32_t, const uint16_t*) {
  z.eiDelay = 2;
  return z80Done(z, 4);
}

// The mm field: 00 mode 0, 10 mode 1, 11 mode 2.
int32_t z80OpIM(Z80State& z, int32_t, const uint16_t* operands) {
  z.interruptMode = static_cast<uint8_t>(operands[0] == 0 ? 0 : operands[0] - 1);
  return z80Done(z, 8);
}

int32_t z80OpJP(Z80State& z, int32_t, const uint16_t*) {
  z.pc = z80FetchWord(z);
  return z80Done(z, 10);
}

int32_t z80OpJPcc(Z80State& z, int32_t, const uint16_t* operands) {
  const uint16_t target = z80FetchWord(z);
  if (z80Condition(z, operands[0])) z.pc = target;
  return z80Done(z, 10);
}

int32_t z80OpJPHL(Z80State& z, int32_t, const uint16_t*) {
  z.pc = z80HL(z);
  return z80Done(z, 4, 8);
}

int32_t z80OpJR(Z80State& z, int32_t, const uint16_t*) {
  z80JumpRelative(z);
  return z80Done(z, 12);
}

// The cc field: NZ, Z, NC, C.
int32_t z80OpJRcc(Z80State& z, int32_t, const uint16_t* operands) {
  if (!z80Condition(z, operands[0])) {
    ++z.pc;
    return z80Done(z, 7);
  }
  z80JumpRelative(z);
  return z80Done(z, 12);
}

int32_t z80OpDJNZ(Z80State& z, int32_t, const uint16_t*) {
  if (--z.main[kZ80B] == 0) {
    ++z.pc;
    return z80Done(z, 8);
  }
  z80JumpRelative(z);
  return z80Done(z, 13);
}

int32_t z80OpCALL(Z80State& z, int32_t, const uint16_t*) {
  const uint16_t target = z80FetchWord(z);
  z80Push(z, z.pc);
  z.pc = target;
  return z80Done(z, 17);
}

int32_t z80OpCALLcc(Z80State& z, int32_t stage, const uint16_t* operands) {
  if (z80Condition(z, operands[0])) return z80OpCALL(z, stage, operands);
  z.pc = static_cast<uint16_t>(z.pc + 2);
  return z80Done(z, 10);
}

int32_t z80OpRET(Z80State& z, int32_t, const uint16_t*) {
  z.pc = z80Pop(z);
  return z80Done(z, 10);
}

int32_t z80OpRETcc(Z80State& z, int32_t, const uint16_t* operands) {
  if (!z80Condition(z, operands[0])) return z80Done(z, 5);
  z.pc = z80Pop(z);
  return z80Done(z, 11);
}

// RETN and RETI alike.
int32_t z80OpRETN(Z80State& z, int32_t, const uint16_t*) {
  z.pc = z80Pop(z);
  z.iff1 = z.iff2;
  return z80Done(z, 14);
}

int32_t z80OpRST(Z80State& z, int32_t, const uint16_t* operands) {
  z80Push(z, z.pc);
  z.pc = static_cast<uint16_t>(operands[0] * 8);
  return z80Done(z, 11);
}
