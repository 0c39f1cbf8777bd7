// Loads, stack transfers and exchanges.
#include <utility>

#include "console/z80/z80_core.h"
#include "console/z80/z80_handlers.h"

// Codes go through z80Reg8, so under DD or FD H and L mean the index register's halves; 8 cycles
// are charged only when either code is H or L, so DD 78 (LD A,B) costs 4.
int32_t z80OpLDrr(Z80State& z, int32_t, const uint16_t* operands) {
  z80SetReg8(z, operands[0], z80Reg8(z, operands[1]));
  return z80Done(z, 4, 8, z80IsHalfOfHL(operands[0]) || z80IsHalfOfHL(operands[1]));
}

// An index half as target charges 11 instead of 7.
int32_t z80OpLDn(Z80State& z, int32_t, const uint16_t* operands) {
  z80SetReg8(z, operands[0], z80Fetch(z));
  return z80Done(z, 7, 11, z80IsHalfOfHL(operands[0]));
}

// With (IX+d) as the memory operand, H and L keep their meaning.
int32_t z80OpLDr_HL(Z80State& z, int32_t, const uint16_t* operands) {
  // z.main is indexed directly, keeping the real H and L, while the operand address fetches the
  // displacement when indexed, at 19 cycles.
  z.main[operands[0]] = z80Read(z, z80MemoryOperand(z));
  return z80Done(z, 7, 19);
}

int32_t z80OpLDHL_r(Z80State& z, int32_t, const uint16_t* operands) {
  z80Write(z, z80MemoryOperand(z), z.main[operands[0]]);
  return z80Done(z, 7, 19);
}

// LD (IX+d),n: the displacement comes before the value.
int32_t z80OpLDHLn(Z80State& z, int32_t, const uint16_t*) {
  // Taking the address first consumes the displacement byte before z80Fetch reads the value.
  const uint16_t address = z80MemoryOperand(z);
  z80Write(z, address, z80Fetch(z));
  return z80Done(z, 10, 19);
}

template <int32_t pairHigh>
int32_t z80OpLDA_pair(Z80State& z, int32_t, const uint16_t*) {
  // The plain pair is used, so DD or FD never changes the address.
  z80A(z) = z80Read(z, z80Pair(z, pairHigh));
  return z80Done(z, 7);
}

template <int32_t pairHigh>
int32_t z80OpLDpair_A(Z80State& z, int32_t, const uint16_t*) {
  z80Write(z, z80Pair(z, pairHigh), z80A(z));
  return z80Done(z, 7);
}

int32_t z80OpLDA_nn(Z80State& z, int32_t, const uint16_t*) {
  z80A(z) = z80Read(z, z80FetchWord(z));
  return z80Done(z, 13);
}

int32_t z80OpLDnn_A(Z80State& z, int32_t, const uint16_t*) {
  z80Write(z, z80FetchWord(z), z80A(z));
  return z80Done(z, 13);
}

int32_t z80OpLDRP(Z80State& z, int32_t, const uint16_t* operands) {
  z80SetRegisterPair(z, operands[0], z80FetchWord(z));
  // The index cycles apply only to pair code 2, the one an index register replaces.
  return z80Done(z, 10, 14, operands[0] == kZ80PairHL);
}

int32_t z80OpLDHL_nn(Z80State& z, int32_t, const uint16_t*) {
  z80SetHL(z, z80ReadWord(z, z80FetchWord(z)));
  return z80Done(z, 16, 20);
}

int32_t z80OpLDnn_HL(Z80State& z, int32_t, const uint16_t*) {
  z80WriteWord(z, z80FetchWord(z), z80HL(z));
  return z80Done(z, 16, 20);
}

int32_t z80OpLDdd_nn(Z80State& z, int32_t, const uint16_t* operands) {
  // Code 2 here goes through z80SetHL, so a prefix would still route it to IX or IY.
  z80SetRegisterPair(z, operands[0], z80ReadWord(z, z80FetchWord(z)));
  return z80Done(z, 20);
}

int32_t z80OpLDnn_dd(Z80State& z, int32_t, const uint16_t* operands) {
  z80WriteWord(z, z80FetchWord(z), z80RegisterPair(z, operands[0]));
  return z80Done(z, 20);
}

int32_t z80OpLDSPHL(Z80State& z, int32_t, const uint16_t*) {
  z.sp = z80HL(z);
  return z80Done(z, 6, 10);
}

int32_t z80OpPUSHRP(Z80State& z, int32_t, const uint16_t* operands) {
  // Code 3 means AF here rather than SP: A 0x12 and F 0x45 push 0x1245.
  z80Push(z, operands[0] == 3 ? static_cast<uint16_t>(z80A(z) << 8 | z80F(z)) : z80RegisterPair(z, operands[0]));
  return z80Done(z, 11, 15, operands[0] == kZ80PairHL);
}

int32_t z80OpPOPRP(Z80State& z, int32_t, const uint16_t* operands) {
  const uint16_t value = z80Pop(z);
  if (operands[0] == 3) {
    z80A(z) = static_cast<uint8_t>(value >> 8);
    z80F(z) = static_cast<uint8_t>(value);
  } else {
    z80SetRegisterPair(z, operands[0], value);
  }
  return z80Done(z, 10, 14, operands[0] == kZ80PairHL);
}

int32_t z80OpEXDE_HL(Z80State& z, int32_t, const uint16_t*) {
  // Swaps the main bytes directly, so a DD or FD selection leaves IX and IY out of it.
  std::swap(z.main[kZ80D], z.main[kZ80H]);
  std::swap(z.main[kZ80E], z.main[kZ80L]);
  return z80Done(z, 4);
}

int32_t z80OpEXAF(Z80State& z, int32_t, const uint16_t*) {
  std::swap(z.main[kZ80A], z.alternate[kZ80A]);
  std::swap(z.main[kZ80F], z.alternate[kZ80F]);
  return z80Done(z, 4);
}

int32_t z80OpEXX(Z80State& z, int32_t, const uint16_t*) {
  // Swaps every index from kZ80B through kZ80L, which covers BC, DE and HL only while those six
  // registers sit consecutively.
  for (int32_t i = kZ80B; i <= kZ80L; ++i) std::swap(z.main[i], z.alternate[i]);
  return z80Done(z, 4);
}

int32_t z80OpEXSPHL(Z80State& z, int32_t, const uint16_t*) {
  // The old stack word is read before HL is written over it.
  const uint16_t value = z80ReadWord(z, z.sp);
  z80WriteWord(z, z.sp, z80HL(z));
  z80SetHL(z, value);
  return z80Done(z, 19, 23);
}

int32_t z80OpLDIA(Z80State& z, int32_t, const uint16_t*) {
  // Keeps R, the low byte, and replaces only I.
  z.ir = static_cast<uint16_t>(z80A(z) << 8 | (z.ir & 0xFF));
  return z80Done(z, 9);
}

int32_t z80OpLDRA(Z80State& z, int32_t, const uint16_t*) {
  // Writes all eight bits of R, bit 7 included, which the refresh count then keeps.
  z.ir = static_cast<uint16_t>((z.ir & 0xFF00) | z80A(z));
  return z80Done(z, 9);
}

// LD A,I and LD A,R: P/V shows IFF2, so a routine can tell whether interrupts were enabled.
template <bool refresh>
int32_t z80OpLDA_IR(Z80State& z, int32_t, const uint16_t*) {
  const uint8_t value = static_cast<uint8_t>(refresh ? z.ir : z.ir >> 8);
  z80A(z) = value;
  // H and N end cleared, P/V is replaced by IFF2 and C is kept.
  z80F(z) = static_cast<uint8_t>((kZ80SzpFlags[value] & ~kZ80FlagPV) | (z.iff2 != 0 ? kZ80FlagPV : 0) |
                                (z80F(z) & kZ80FlagC));
  return z80Done(z, 9);
}

template int32_t z80OpLDA_pair<kZ80B>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpLDA_pair<kZ80D>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpLDpair_A<kZ80B>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpLDpair_A<kZ80D>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpLDA_IR<false>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpLDA_IR<true>(Z80State&, int32_t, const uint16_t*);
