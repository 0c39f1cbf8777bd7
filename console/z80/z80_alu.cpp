// 8-bit and 16-bit arithmetic and logic.
#include "console/z80/z80_core.h"
#include "console/z80/z80_handlers.h"

namespace {

// ADD, ADC, SUB, SBC and CP share one adder; H and the overflow come from the operands' and the
// result's bits, bits 5 and 3 from the result (from the operand for CP).
template <Z80AluOp op>
void z80Alu(uint8_t value) {
  const uint8_t a = z80A();
  const uint8_t f = z80F();
  if constexpr (op == kZ80And || op == kZ80Xor || op == kZ80Or) {
    const uint8_t result = op == kZ80And ? a & value : op == kZ80Xor ? a ^ value : a | value;
    z80A() = result;
    z80F() = static_cast<uint8_t>(kZ80SzpFlags[result] | (op == kZ80And ? kZ80FlagH : 0));
  } else {
    constexpr bool subtract = op == kZ80Sub || op == kZ80Sbc || op == kZ80Cp;
    const int32_t carry = (op == kZ80Adc || op == kZ80Sbc) ? (f & kZ80FlagC) : 0;
    const int32_t wide = subtract ? a - value - carry : a + value + carry;
    const uint8_t result = static_cast<uint8_t>(wide);
    const int32_t overflow = subtract ? (a ^ value) & (a ^ result) : ~(a ^ value) & (a ^ result);
    uint8_t flags = static_cast<uint8_t>((result & kZ80FlagS) | (result == 0 ? kZ80FlagZ : 0) |
                                         ((a ^ value ^ result) & kZ80FlagH) | ((overflow >> 5) & kZ80FlagPV) |
                                         ((wide >> 8) & kZ80FlagC) | (subtract ? kZ80FlagN : 0));
    flags |= (op == kZ80Cp ? value : result) & kZ80Flags53;
    z80F() = flags;
    if constexpr (op != kZ80Cp) z80A() = result;
  }
}

template <int32_t delta>
uint8_t z80IncDec(uint8_t value) {
  const uint8_t result = static_cast<uint8_t>(value + delta);
  uint8_t flags = static_cast<uint8_t>((z80F() & kZ80FlagC) | (result & (kZ80FlagS | kZ80Flags53)) |
                                       (result == 0 ? kZ80FlagZ : 0) | ((value ^ result) & kZ80FlagH));
  if constexpr (delta > 0) {
    if (result == 0x80) flags |= kZ80FlagPV;
  } else {
    flags |= kZ80FlagN;
    if (result == 0x7F) flags |= kZ80FlagPV;
  }
  z80F() = flags;
  return result;
}

// ADC HL,rr and SBC HL,rr: the 16-bit counterparts of the 8-bit adder, with carry in.
template <bool subtract>
void z80AdcSbcHL(uint16_t value) {
  const uint16_t hl = z80HLPlain();
  const int32_t carry = z80F() & kZ80FlagC;
  const int32_t wide = subtract ? hl - value - carry : hl + value + carry;
  const uint16_t result = static_cast<uint16_t>(wide);
  const int32_t overflow = subtract ? (hl ^ value) & (hl ^ result) : ~(hl ^ value) & (hl ^ result);
  z80F() = static_cast<uint8_t>(((result >> 8) & (kZ80FlagS | kZ80Flags53)) | (result == 0 ? kZ80FlagZ : 0) |
                                (((hl ^ value ^ result) >> 8) & kZ80FlagH) | ((overflow >> 13) & kZ80FlagPV) |
                                ((wide >> 16) & kZ80FlagC) | (subtract ? kZ80FlagN : 0));
  z80SetPair(kZ80H, result);
}

}  // namespace

template <Z80AluOp op>
int32_t z80OpAluRegister(int32_t, const uint16_t* operands) {
  z80Alu<op>(z80Reg8(operands[0]));
  return z80Done(4, 8, z80IsHalfOfHL(operands[0]));
}

template <Z80AluOp op>
int32_t z80OpAluMemory(int32_t, const uint16_t*) {
  z80Alu<op>(z80Read(z80MemoryOperand()));
  return z80Done(7, 19);
}

template <Z80AluOp op>
int32_t z80OpAluImmediate(int32_t, const uint16_t*) {
  z80Alu<op>(z80Fetch());
  return z80Done(7);
}

template <int32_t delta>
int32_t z80OpIncDecRegister(int32_t, const uint16_t* operands) {
  z80SetReg8(operands[0], z80IncDec<delta>(z80Reg8(operands[0])));
  return z80Done(4, 8, z80IsHalfOfHL(operands[0]));
}

template <int32_t delta>
int32_t z80OpIncDecMemory(int32_t, const uint16_t*) {
  const uint16_t address = z80MemoryOperand();
  z80Write(address, z80IncDec<delta>(z80Read(address)));
  return z80Done(11, 23);
}

// Decimal adjust as the manufacturer's table gives it: the corrections are chosen from the
// original A and the flags, never from the partly corrected value.
int32_t z80OpDAA(int32_t, const uint16_t*) {
  const uint8_t a = z80A();
  const uint8_t f = z80F();
  uint8_t correction = 0;
  uint8_t carry = f & kZ80FlagC;
  if ((f & kZ80FlagH) != 0 || (a & 0x0F) > 9) correction |= 0x06;
  if (carry != 0 || a > 0x99) {
    correction |= 0x60;
    carry = kZ80FlagC;
  }
  const uint8_t result = static_cast<uint8_t>((f & kZ80FlagN) != 0 ? a - correction : a + correction);
  z80A() = result;
  z80F() = static_cast<uint8_t>(kZ80SzpFlags[result] | ((a ^ result) & kZ80FlagH) | (f & kZ80FlagN) | carry);
  return z80Done(4);
}

int32_t z80OpCPL(int32_t, const uint16_t*) {
  const uint8_t result = static_cast<uint8_t>(~z80A());
  z80A() = result;
  z80F() = static_cast<uint8_t>((z80F() & (kZ80FlagS | kZ80FlagZ | kZ80FlagPV | kZ80FlagC)) | kZ80FlagH | kZ80FlagN |
                                (result & kZ80Flags53));
  return z80Done(4);
}

int32_t z80OpSCF(int32_t, const uint16_t*) {
  z80F() = static_cast<uint8_t>((z80F() & (kZ80FlagS | kZ80FlagZ | kZ80FlagPV)) | (z80A() & kZ80Flags53) | kZ80FlagC);
  return z80Done(4);
}

int32_t z80OpCCF(int32_t, const uint16_t*) {
  const uint8_t f = z80F();
  z80F() = static_cast<uint8_t>((f & (kZ80FlagS | kZ80FlagZ | kZ80FlagPV)) | (z80A() & kZ80Flags53) |
                                ((f & kZ80FlagC) != 0 ? kZ80FlagH : 0) | ((f & kZ80FlagC) ^ kZ80FlagC));
  return z80Done(4);
}

int32_t z80OpNEG(int32_t, const uint16_t*) {
  const uint8_t value = z80A();
  z80A() = 0;
  z80Alu<kZ80Sub>(value);
  return z80Done(8);
}

int32_t z80OpADDHL(int32_t, const uint16_t* operands) {
  const uint16_t hl = z80HL();
  const uint16_t value = z80RegisterPair(operands[0]);
  const int32_t wide = hl + value;
  const uint16_t result = static_cast<uint16_t>(wide);
  z80F() = static_cast<uint8_t>((z80F() & (kZ80FlagS | kZ80FlagZ | kZ80FlagPV)) | ((result >> 8) & kZ80Flags53) |
                                (((hl ^ value ^ result) >> 8) & kZ80FlagH) | ((wide >> 16) & kZ80FlagC));
  z80SetHL(result);
  return z80Done(11, 15);
}

int32_t z80OpADCHL(int32_t, const uint16_t* operands) {
  z80AdcSbcHL<false>(z80RegisterPair(operands[0]));
  return z80Done(15);
}

int32_t z80OpSBCHL(int32_t, const uint16_t* operands) {
  z80AdcSbcHL<true>(z80RegisterPair(operands[0]));
  return z80Done(15);
}

template <int32_t delta>
int32_t z80OpIncDecPair(int32_t, const uint16_t* operands) {
  z80SetRegisterPair(operands[0], static_cast<uint16_t>(z80RegisterPair(operands[0]) + delta));
  return z80Done(6, 10, operands[0] == kZ80PairHL);
}

template int32_t z80OpIncDecRegister<1>(int32_t, const uint16_t*);
template int32_t z80OpIncDecRegister<-1>(int32_t, const uint16_t*);
template int32_t z80OpIncDecMemory<1>(int32_t, const uint16_t*);
template int32_t z80OpIncDecMemory<-1>(int32_t, const uint16_t*);
template int32_t z80OpIncDecPair<1>(int32_t, const uint16_t*);
template int32_t z80OpIncDecPair<-1>(int32_t, const uint16_t*);
template int32_t z80OpAluRegister<kZ80Add>(int32_t, const uint16_t*);
template int32_t z80OpAluRegister<kZ80Adc>(int32_t, const uint16_t*);
template int32_t z80OpAluRegister<kZ80Sub>(int32_t, const uint16_t*);
template int32_t z80OpAluRegister<kZ80Sbc>(int32_t, const uint16_t*);
template int32_t z80OpAluRegister<kZ80And>(int32_t, const uint16_t*);
template int32_t z80OpAluRegister<kZ80Xor>(int32_t, const uint16_t*);
template int32_t z80OpAluRegister<kZ80Or>(int32_t, const uint16_t*);
template int32_t z80OpAluRegister<kZ80Cp>(int32_t, const uint16_t*);
template int32_t z80OpAluMemory<kZ80Add>(int32_t, const uint16_t*);
template int32_t z80OpAluMemory<kZ80Adc>(int32_t, const uint16_t*);
template int32_t z80OpAluMemory<kZ80Sub>(int32_t, const uint16_t*);
template int32_t z80OpAluMemory<kZ80Sbc>(int32_t, const uint16_t*);
template int32_t z80OpAluMemory<kZ80And>(int32_t, const uint16_t*);
template int32_t z80OpAluMemory<kZ80Xor>(int32_t, const uint16_t*);
template int32_t z80OpAluMemory<kZ80Or>(int32_t, const uint16_t*);
template int32_t z80OpAluMemory<kZ80Cp>(int32_t, const uint16_t*);
template int32_t z80OpAluImmediate<kZ80Add>(int32_t, const uint16_t*);
template int32_t z80OpAluImmediate<kZ80Adc>(int32_t, const uint16_t*);
template int32_t z80OpAluImmediate<kZ80Sub>(int32_t, const uint16_t*);
template int32_t z80OpAluImmediate<kZ80Sbc>(int32_t, const uint16_t*);
template int32_t z80OpAluImmediate<kZ80And>(int32_t, const uint16_t*);
template int32_t z80OpAluImmediate<kZ80Xor>(int32_t, const uint16_t*);
template int32_t z80OpAluImmediate<kZ80Or>(int32_t, const uint16_t*);
template int32_t z80OpAluImmediate<kZ80Cp>(int32_t, const uint16_t*);
