// 8-bit and 16-bit arithmetic and logic.
#include "console/z80/z80_core.h"
#include "console/z80/z80_handlers.h"

namespace {

// ADD, ADC, SUB, SBC and CP share one adder; H and the overflow come from the operands' and the
// result's bits, bits 5 and 3 from the result (from the operand for CP).
template <Z80AluOp op>
void z80Alu(Z80State& z, uint8_t value) {
  // The flags are built from the original A and F, read before A or F is overwritten.
  const uint8_t a = z80A(z);
  const uint8_t f = z80F(z);
  if constexpr (op == kZ80And || op == kZ80Xor || op == kZ80Or) {
    const uint8_t result = op == kZ80And ? a & value : op == kZ80Xor ? a ^ value : a | value;
    z80A(z) = result;
    // Only AND adds H; every other flag comes from the table entry for the result.
    z80F(z) = static_cast<uint8_t>(kZ80SzpFlags[result] | (op == kZ80And ? kZ80FlagH : 0));
  } else {
    constexpr bool subtract = op == kZ80Sub || op == kZ80Sbc || op == kZ80Cp;
    // C is bit 0 of F, so carry is 0 or 1 and only ADC and SBC use it.
    const int32_t carry = (op == kZ80Adc || op == kZ80Sbc) ? (f & kZ80FlagC) : 0;
    // The arithmetic is done in 32 bits so that a carry out of bit 7 shows in bit 8, and a borrow
    // makes the value negative. For example, SUB 0x01 from A = 0x00 gives -1, and -1 >> 8 is still
    // -1, so C is set.
    const int32_t wide = subtract ? a - value - carry : a + value + carry;
    const uint8_t result = static_cast<uint8_t>(wide);
    // Signed overflow shows in bit 7. For an add, the operands' signs agree and the result's sign
    // differs from A's; for a subtract, the operands' signs differ. For example, ADD 0x01 to A =
    // 0x7F: ~(0x7E) & 0xFF keeps bit 7, and the shift by 5 moves bit 7 onto P/V in bit 2.
    const int32_t overflow = subtract ? (a ^ value) & (a ^ result) : ~(a ^ value) & (a ^ result);
    uint8_t flags = static_cast<uint8_t>((result & kZ80FlagS) | (result == 0 ? kZ80FlagZ : 0) |
                                         ((a ^ value ^ result) & kZ80FlagH) | ((overflow >> 5) & kZ80FlagPV) |
                                         ((wide >> 8) & kZ80FlagC) | (subtract ? kZ80FlagN : 0));
    // CP leaves A unchanged, so bits 5 and 3 must come from the operand.
    flags |= (op == kZ80Cp ? value : result) & kZ80Flags53;
    z80F(z) = flags;
    if constexpr (op != kZ80Cp) z80A(z) = result;
  }
}

template <int32_t delta>
uint8_t z80IncDec(Z80State& z, uint8_t value) {
  // C passes through from before. H is the carry or borrow into bit 4: INC 0x0F gives 0x10, and
  // 0x0F ^ 0x10 has bit 4 set.
  const uint8_t result = static_cast<uint8_t>(value + delta);
  uint8_t flags = static_cast<uint8_t>((z80F(z) & kZ80FlagC) | (result & (kZ80FlagS | kZ80Flags53)) |
                                       (result == 0 ? kZ80FlagZ : 0) | ((value ^ result) & kZ80FlagH));
  if constexpr (delta > 0) {
    // Overflow happens only when a value crosses the signed boundary: INC 0x7F gives 0x80, and DEC
    // 0x80 gives 0x7F.
    if (result == 0x80) flags |= kZ80FlagPV;
  } else {
    flags |= kZ80FlagN;
    if (result == 0x7F) flags |= kZ80FlagPV;
  }
  z80F(z) = flags;
  return result;
}

// ADC HL,rr and SBC HL,rr: the 16-bit counterparts of the 8-bit adder, with carry in.
template <bool subtract>
void z80AdcSbcHL(Z80State& z, uint16_t value) {
  const uint16_t hl = z80HLPlain(z);
  const int32_t carry = z80F(z) & kZ80FlagC;
  // The 32-bit value keeps the carry in bit 16, or goes negative on a borrow, as in the 8-bit
  // adder.
  const int32_t wide = subtract ? hl - value - carry : hl + value + carry;
  const uint16_t result = static_cast<uint16_t>(wide);
  const int32_t overflow = subtract ? (hl ^ value) & (hl ^ result) : ~(hl ^ value) & (hl ^ result);
  // Flags are taken from the high byte. S and bits 5 and 3 come from result bits 15, 13 and 11; H
  // is the carry into bit 12, shifted down to bit 4; overflow moves from bit 15 to bit 2. Z tests
  // all 16 bits.
  z80F(z) = static_cast<uint8_t>(((result >> 8) & (kZ80FlagS | kZ80Flags53)) | (result == 0 ? kZ80FlagZ : 0) |
                                (((hl ^ value ^ result) >> 8) & kZ80FlagH) | ((overflow >> 13) & kZ80FlagPV) |
                                ((wide >> 16) & kZ80FlagC) | (subtract ? kZ80FlagN : 0));
  z80SetPair(z, kZ80H, result);
}

}  // namespace

template <Z80AluOp op>
int32_t z80OpAluRegister(Z80State& z, int32_t, const uint16_t* operands) {
  z80Alu<op>(z, z80Reg8(z, operands[0]));
  return z80Done(z, 4, 8, z80IsHalfOfHL(operands[0]));
}

template <Z80AluOp op>
int32_t z80OpAluMemory(Z80State& z, int32_t, const uint16_t*) {
  z80Alu<op>(z, z80Read(z, z80MemoryOperand(z)));
  return z80Done(z, 7, 19);
}

template <Z80AluOp op>
int32_t z80OpAluImmediate(Z80State& z, int32_t, const uint16_t*) {
  z80Alu<op>(z, z80Fetch(z));
  return z80Done(z, 7);
}

template <int32_t delta>
int32_t z80OpIncDecRegister(Z80State& z, int32_t, const uint16_t* operands) {
  // The same register code is used for the read and the write-back.
  z80SetReg8(z, operands[0], z80IncDec<delta>(z, z80Reg8(z, operands[0])));
  return z80Done(z, 4, 8, z80IsHalfOfHL(operands[0]));
}

template <int32_t delta>
int32_t z80OpIncDecMemory(Z80State& z, int32_t, const uint16_t*) {
  // The address is worked out once, so the read and the write reach the same byte.
  const uint16_t address = z80MemoryOperand(z);
  z80Write(z, address, z80IncDec<delta>(z, z80Read(z, address)));
  return z80Done(z, 11, 23);
}

// Decimal adjust as the manufacturer's table gives it: the corrections are chosen from the
// original A and the flags, never from the partly corrected value.
int32_t z80OpDAA(Z80State& z, int32_t, const uint16_t*) {
  const uint8_t a = z80A(z);
  const uint8_t f = z80F(z);
  uint8_t correction = 0;
  uint8_t carry = f & kZ80FlagC;
  // For example, after ADD 0x15 + 0x27, A = 0x3C with H clear. The low nibble 0xC is above 9, so
  // the correction is 0x06, and A becomes 0x42.
  if ((f & kZ80FlagH) != 0 || (a & 0x0F) > 9) correction |= 0x06;
  // A correction of 0x60 always sets C, and C is never cleared here once it was set before.
  if (carry != 0 || a > 0x99) {
    correction |= 0x60;
    carry = kZ80FlagC;
  }
  // After a subtraction (N set) the same correction is subtracted instead of added.
  const uint8_t result = static_cast<uint8_t>((f & kZ80FlagN) != 0 ? a - correction : a + correction);
  z80A(z) = result;
  // H marks a change in bit 4 between the original and the corrected A: 0x3C ^ 0x42 = 0x7E, so H
  // is set. N keeps its value.
  z80F(z) = static_cast<uint8_t>(kZ80SzpFlags[result] | ((a ^ result) & kZ80FlagH) | (f & kZ80FlagN) | carry);
  return z80Done(z, 4);
}

int32_t z80OpCPL(Z80State& z, int32_t, const uint16_t*) {
  const uint8_t result = static_cast<uint8_t>(~z80A(z));
  z80A(z) = result;
  // S, Z, P/V and C keep their values; H and N are set; bits 5 and 3 come from the new A.
  z80F(z) = static_cast<uint8_t>((z80F(z) & (kZ80FlagS | kZ80FlagZ | kZ80FlagPV | kZ80FlagC)) | kZ80FlagH | kZ80FlagN |
                                (result & kZ80Flags53));
  return z80Done(z, 4);
}

int32_t z80OpSCF(Z80State& z, int32_t, const uint16_t*) {
  // H and N end up clear, and C is set.
  z80F(z) = static_cast<uint8_t>((z80F(z) & (kZ80FlagS | kZ80FlagZ | kZ80FlagPV)) | (z80A(z) & kZ80Flags53) | kZ80FlagC);
  return z80Done(z, 4);
}

int32_t z80OpCCF(Z80State& z, int32_t, const uint16_t*) {
  const uint8_t f = z80F(z);
  // H takes the old carry, and C is inverted.
  z80F(z) = static_cast<uint8_t>((f & (kZ80FlagS | kZ80FlagZ | kZ80FlagPV)) | (z80A(z) & kZ80Flags53) |
                                ((f & kZ80FlagC) != 0 ? kZ80FlagH : 0) | ((f & kZ80FlagC) ^ kZ80FlagC));
  return z80Done(z, 4);
}

int32_t z80OpNEG(Z80State& z, int32_t, const uint16_t*) {
  const uint8_t value = z80A(z);
  // Clearing A first lets the SUB path compute 0 - A with its flags. A = 0x80 stays 0x80 with P/V
  // and C set; A = 0 gives Z set and C clear.
  z80A(z) = 0;
  z80Alu<kZ80Sub>(z, value);
  return z80Done(z, 8);
}

int32_t z80OpADDHL(Z80State& z, int32_t, const uint16_t* operands) {
  const uint16_t hl = z80HL(z);
  const uint16_t value = z80RegisterPair(z, operands[0]);
  // The sum is kept in 32 bits so that bit 16 becomes C. S, Z and P/V keep their values and N is
  // cleared. H is the carry into bit 12.
  const int32_t wide = hl + value;
  const uint16_t result = static_cast<uint16_t>(wide);
  z80F(z) = static_cast<uint8_t>((z80F(z) & (kZ80FlagS | kZ80FlagZ | kZ80FlagPV)) | ((result >> 8) & kZ80Flags53) |
                                (((hl ^ value ^ result) >> 8) & kZ80FlagH) | ((wide >> 16) & kZ80FlagC));
  z80SetHL(z, result);
  return z80Done(z, 11, 15);
}

int32_t z80OpADCHL(Z80State& z, int32_t, const uint16_t* operands) {
  z80AdcSbcHL<false>(z, z80RegisterPair(z, operands[0]));
  return z80Done(z, 15);
}

int32_t z80OpSBCHL(Z80State& z, int32_t, const uint16_t* operands) {
  z80AdcSbcHL<true>(z, z80RegisterPair(z, operands[0]));
  return z80Done(z, 15);
}

template <int32_t delta>
int32_t z80OpIncDecPair(Z80State& z, int32_t, const uint16_t* operands) {
  // The 16-bit counter wraps (0xFFFF + 1 = 0), and no flag changes.
  z80SetRegisterPair(z, operands[0], static_cast<uint16_t>(z80RegisterPair(z, operands[0]) + delta));
  return z80Done(z, 6, 10, operands[0] == kZ80PairHL);
}

// The templates are defined only in this file, so these lines produce the variants that code
// elsewhere links against; a variant not listed here cannot be linked.
template int32_t z80OpIncDecRegister<1>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpIncDecRegister<-1>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpIncDecMemory<1>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpIncDecMemory<-1>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpIncDecPair<1>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpIncDecPair<-1>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluRegister<kZ80Add>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluRegister<kZ80Adc>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluRegister<kZ80Sub>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluRegister<kZ80Sbc>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluRegister<kZ80And>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluRegister<kZ80Xor>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluRegister<kZ80Or>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluRegister<kZ80Cp>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluMemory<kZ80Add>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluMemory<kZ80Adc>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluMemory<kZ80Sub>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluMemory<kZ80Sbc>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluMemory<kZ80And>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluMemory<kZ80Xor>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluMemory<kZ80Or>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluMemory<kZ80Cp>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluImmediate<kZ80Add>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluImmediate<kZ80Adc>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluImmediate<kZ80Sub>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluImmediate<kZ80Sbc>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluImmediate<kZ80And>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluImmediate<kZ80Xor>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluImmediate<kZ80Or>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpAluImmediate<kZ80Cp>(Z80State&, int32_t, const uint16_t*);
