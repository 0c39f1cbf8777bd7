// Loads, stack transfers and exchanges.
#include <utility>

#include "console/z80/z80_core.h"
#include "console/z80/z80_handlers.h"

int32_t z80OpLDrr(int32_t, const uint16_t* operands) {
  z80SetReg8(operands[0], z80Reg8(operands[1]));
  return z80Done(4, 8, z80IsHalfOfHL(operands[0]) || z80IsHalfOfHL(operands[1]));
}

int32_t z80OpLDn(int32_t, const uint16_t* operands) {
  z80SetReg8(operands[0], z80Fetch());
  return z80Done(7, 11, z80IsHalfOfHL(operands[0]));
}

// With (IX+d) as the memory operand, H and L keep their meaning.
int32_t z80OpLDr_HL(int32_t, const uint16_t* operands) {
  z80.main[operands[0]] = z80Read(z80MemoryOperand());
  return z80Done(7, 19);
}

int32_t z80OpLDHL_r(int32_t, const uint16_t* operands) {
  z80Write(z80MemoryOperand(), z80.main[operands[0]]);
  return z80Done(7, 19);
}

// LD (IX+d),n: the displacement comes before the value.
int32_t z80OpLDHLn(int32_t, const uint16_t*) {
  const uint16_t address = z80MemoryOperand();
  z80Write(address, z80Fetch());
  return z80Done(10, 19);
}

template <int32_t pairHigh>
int32_t z80OpLDA_pair(int32_t, const uint16_t*) {
  z80A() = z80Read(z80Pair(pairHigh));
  return z80Done(7);
}

template <int32_t pairHigh>
int32_t z80OpLDpair_A(int32_t, const uint16_t*) {
  z80Write(z80Pair(pairHigh), z80A());
  return z80Done(7);
}

int32_t z80OpLDA_nn(int32_t, const uint16_t*) {
  z80A() = z80Read(z80FetchWord());
  return z80Done(13);
}

int32_t z80OpLDnn_A(int32_t, const uint16_t*) {
  z80Write(z80FetchWord(), z80A());
  return z80Done(13);
}

int32_t z80OpLDRP(int32_t, const uint16_t* operands) {
  z80SetRegisterPair(operands[0], z80FetchWord());
  return z80Done(10, 14, operands[0] == kZ80PairHL);
}

int32_t z80OpLDHL_nn(int32_t, const uint16_t*) {
  z80SetHL(z80ReadWord(z80FetchWord()));
  return z80Done(16, 20);
}

int32_t z80OpLDnn_HL(int32_t, const uint16_t*) {
  z80WriteWord(z80FetchWord(), z80HL());
  return z80Done(16, 20);
}

int32_t z80OpLDdd_nn(int32_t, const uint16_t* operands) {
  z80SetRegisterPair(operands[0], z80ReadWord(z80FetchWord()));
  return z80Done(20);
}

int32_t z80OpLDnn_dd(int32_t, const uint16_t* operands) {
  z80WriteWord(z80FetchWord(), z80RegisterPair(operands[0]));
  return z80Done(20);
}

int32_t z80OpLDSPHL(int32_t, const uint16_t*) {
  z80.sp = z80HL();
  return z80Done(6, 10);
}

int32_t z80OpPUSHRP(int32_t, const uint16_t* operands) {
  z80Push(operands[0] == 3 ? static_cast<uint16_t>(z80A() << 8 | z80F()) : z80RegisterPair(operands[0]));
  return z80Done(11, 15, operands[0] == kZ80PairHL);
}

int32_t z80OpPOPRP(int32_t, const uint16_t* operands) {
  const uint16_t value = z80Pop();
  if (operands[0] == 3) {
    z80A() = static_cast<uint8_t>(value >> 8);
    z80F() = static_cast<uint8_t>(value);
  } else {
    z80SetRegisterPair(operands[0], value);
  }
  return z80Done(10, 14, operands[0] == kZ80PairHL);
}

int32_t z80OpEXDE_HL(int32_t, const uint16_t*) {
  std::swap(z80.main[kZ80D], z80.main[kZ80H]);
  std::swap(z80.main[kZ80E], z80.main[kZ80L]);
  return z80Done(4);
}

int32_t z80OpEXAF(int32_t, const uint16_t*) {
  std::swap(z80.main[kZ80A], z80.alternate[kZ80A]);
  std::swap(z80.main[kZ80F], z80.alternate[kZ80F]);
  return z80Done(4);
}

int32_t z80OpEXX(int32_t, const uint16_t*) {
  for (int32_t i = kZ80B; i <= kZ80L; ++i) std::swap(z80.main[i], z80.alternate[i]);
  return z80Done(4);
}

int32_t z80OpEXSPHL(int32_t, const uint16_t*) {
  const uint16_t value = z80ReadWord(z80.sp);
  z80WriteWord(z80.sp, z80HL());
  z80SetHL(value);
  return z80Done(19, 23);
}

int32_t z80OpLDIA(int32_t, const uint16_t*) {
  z80.ir = static_cast<uint16_t>(z80A() << 8 | (z80.ir & 0xFF));
  return z80Done(9);
}

int32_t z80OpLDRA(int32_t, const uint16_t*) {
  z80.ir = static_cast<uint16_t>((z80.ir & 0xFF00) | z80A());
  return z80Done(9);
}

// LD A,I and LD A,R: P/V shows IFF2, so a routine can tell whether interrupts were enabled.
template <bool refresh>
int32_t z80OpLDA_IR(int32_t, const uint16_t*) {
  const uint8_t value = static_cast<uint8_t>(refresh ? z80.ir : z80.ir >> 8);
  z80A() = value;
  z80F() = static_cast<uint8_t>((kZ80SzpFlags[value] & ~kZ80FlagPV) | (z80.iff2 != 0 ? kZ80FlagPV : 0) |
                                (z80F() & kZ80FlagC));
  return z80Done(9);
}

template int32_t z80OpLDA_pair<kZ80B>(int32_t, const uint16_t*);
template int32_t z80OpLDA_pair<kZ80D>(int32_t, const uint16_t*);
template int32_t z80OpLDpair_A<kZ80B>(int32_t, const uint16_t*);
template int32_t z80OpLDpair_A<kZ80D>(int32_t, const uint16_t*);
template int32_t z80OpLDA_IR<false>(int32_t, const uint16_t*);
template int32_t z80OpLDA_IR<true>(int32_t, const uint16_t*);
