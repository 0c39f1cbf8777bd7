// Integer arithmetic and logic: the two-operand forms (<ea>,Dn; Dn,<ea>; immediate; quick), the
// one-operand forms, the extended forms, multiplication, division and sign extension.
#include "console/m68k/cpu.h"
#include "console/m68k/handlers.h"

namespace {

constexpr uint32_t kDivideByZeroVector = 0x14;

// d OP s at the current size; each sets its flags and returns the masked result.
using BinaryOp = uint32_t (*)(Console& c, uint32_t s, uint32_t d);

uint32_t Add(Console& c, uint32_t s, uint32_t d) { return m68kAdd(c, s, d); }
uint32_t Sub(Console& c, uint32_t s, uint32_t d) { return m68kSub(c, s, d); }
uint32_t Compare(Console& c, uint32_t s, uint32_t d) {
  m68kCompare(c, s, d);
  return d;
}
uint32_t Logic(Console& c, uint32_t result) {
  m68kSetLogicFlags(c, result);
  return result & c.m68k.valueMask;
}
uint32_t And(Console& c, uint32_t s, uint32_t d) { return Logic(c, s & d); }
uint32_t Or(Console& c, uint32_t s, uint32_t d) { return Logic(c, s | d); }
uint32_t Eor(Console& c, uint32_t s, uint32_t d) { return Logic(c, s ^ d); }

uint32_t AddExtended(Console& c, uint32_t s, uint32_t d) {
  const uint16_t zero = c.m68k.sr & kSrZero;
  const uint32_t r = m68kAdd(c, s, d, m68kExtendBit(c));
  m68kKeepZeroSticky(c, zero, r);
  return r;
}
uint32_t SubExtended(Console& c, uint32_t s, uint32_t d) {
  const uint16_t zero = c.m68k.sr & kSrZero;
  const uint32_t r = m68kSub(c, s, d, m68kExtendBit(c));
  m68kKeepZeroSticky(c, zero, r);
  return r;
}

// <ea>,Dn with fields (register, size, ea): Dn := Dn OP <ea>. Returns EA + R.
uint32_t IntoDataRegister(Console& c, BinaryOp op, uint32_t predecrementCost) {
  m68kSetSize(c, c.m68k.fields[1]);
  M68kOperand source;
  uint32_t cost = m68kAddress(c, source, c.m68k.fields[2], predecrementCost);
  cost += m68kAccessCost(c, source);
  const uint32_t s = m68kRead(c, source);
  const M68kOperand dn{&c.m68k.d(c.m68k.fields[0]), 0};
  m68kWrite(c, dn, op(c, s, m68kRead(c, dn)));
  return cost;
}

// A read-modify-write of the operand at ea: <ea> := <ea> OP s, or only the flags for a
// comparison. Returns EA + R (+ W when written).
uint32_t IntoOperand(Console& c, BinaryOp op, uint32_t s, uint32_t ea, bool written = true) {
  M68kOperand destination;
  uint32_t cost = m68kAddress(c, destination, ea, kPredecrementOther);
  const uint32_t d = m68kRead(c, destination);
  const uint32_t r = op(c, s, d);
  cost += m68kAccessCost(c, destination);
  if (written) {
    m68kWrite(c, destination, r);
    cost += m68kAccessCost(c, destination);
  }
  return cost;
}

// Dn,<ea> with fields (register, size, ea). Returns EA + R + W.
uint32_t FromDataRegister(Console& c, BinaryOp op) {
  m68kSetSize(c, c.m68k.fields[1]);
  return IntoOperand(c, op, c.m68k.d(c.m68k.fields[0]) & c.m68k.valueMask, c.m68k.fields[2]);
}

// #imm,<ea> with fields (size, ea). Returns R(#) + EA + R (+ W).
uint32_t FromImmediate(Console& c, BinaryOp op, bool written = true) {
  m68kSetSize(c, c.m68k.fields[0]);
  uint32_t cost = 0;
  const uint32_t immediate = m68kFetchImmediate(c, cost);
  return cost + IntoOperand(c, op, immediate, c.m68k.fields[1], written);
}

bool DestinationIsDataRegister(uint32_t ea) { return m68kEaMode(ea) == kModeDataRegister; }

// Long operations cost more from #imm or a register than from memory.
bool IsRegisterOrImmediate(uint32_t ea) { return m68kIsRegisterMode(ea) || m68kIsImmediate(ea); }

// ADD and SUB <ea>,Dn: EA + R + L + (1 when long from #imm or a register) + 2.
uint32_t ArithmeticIntoDataRegister(Console& c, BinaryOp op) {
  const uint32_t cost = IntoDataRegister(c, op, kPredecrementSource) + m68kLongCost(c) + 2;
  return cost + (m68kIsLong(c) && IsRegisterOrImmediate(c.m68k.fields[2]) ? 1 : 0);
}

// ADDQ and SUBQ, fields (data, size, ea): 1 to 8. An address register takes all 32 bits and keeps
// the flags, whatever the size. Returns EA + R + W.
uint32_t Quick(Console& c, BinaryOp op, bool subtract) {
  const uint32_t data = c.m68k.fields[0] == 0 ? 8 : c.m68k.fields[0];
  const uint32_t ea = c.m68k.fields[2];
  if (m68kEaMode(ea) == kModeAddressRegister) {
    uint32_t& an = c.m68k.a(m68kEaRegister(ea));
    an = subtract ? an - data : an + data;
    return 3;
  }
  m68kSetSize(c, c.m68k.fields[1]);
  return IntoOperand(c, op, data, ea);
}

// One-operand forms with fields (size, ea). Returns EA + R + W.
using UnaryOp = uint32_t (*)(Console& c, uint32_t d);
uint32_t Modify(Console& c, UnaryOp op) {
  m68kSetSize(c, c.m68k.fields[0]);
  M68kOperand operand;
  uint32_t cost = m68kAddress(c, operand, c.m68k.fields[1], kPredecrementOther);
  const uint32_t d = m68kRead(c, operand);
  m68kWrite(c, operand, op(c, d));
  return cost + 2 * m68kAccessCost(c, operand);
}

// ADDA, SUBA and CMPA, fields (register, size bit, ea): a word source is sign-extended and the
// operation is on all 32 bits. Returns EA + R.
uint32_t AddressSource(Console& c, uint32_t& value) {
  m68kSetSizeOneBit(c, c.m68k.fields[1]);
  M68kOperand source;
  const uint32_t cost = m68kAddress(c, source, c.m68k.fields[2], kPredecrementSource) + m68kAccessCost(c, source);
  value = m68kRead(c, source);
  if (!m68kIsLong(c)) value = m68kSignExtendWord(value);
  return cost;
}

// ADDA and SUBA: (2 for word, 1 for long) + (2 when long from #imm or a register, else 1) + 1.
uint32_t AddressArithmeticCost(Console& c) {
  if (!m68kIsLong(c)) return 2 + 1 + 1;
  return 1 + (IsRegisterOrImmediate(c.m68k.fields[2]) ? 2 : 1) + 1;
}

// ADDX and SUBX, Dy,Dx with fields (x, size, y).
uint32_t ExtendedRegisters(Console& c, BinaryOp op) {
  m68kSetSize(c, c.m68k.fields[1]);
  const M68kOperand x{&c.m68k.d(c.m68k.fields[0]), 0};
  const M68kOperand y{&c.m68k.d(c.m68k.fields[2]), 0};
  m68kWrite(c, x, op(c, m68kRead(c, y), m68kRead(c, x)));
  return 1;
}

// MULU, MULS, DIVU and DIVS take a word source, fields (register, ea).
uint32_t WordSource(Console& c) {
  m68kUseSize(c, kM68kWord);
  M68kOperand source;
  m68kAddress(c, source, c.m68k.fields[1], kPredecrementOther);
  return m68kRead(c, source);
}

void SetProductFlags(Console& c, uint32_t product) {
  m68kUseSize(c, kM68kLong);
  m68kSetLogicFlags(c, product);
}

// The register takes remainder:quotient; a quotient that does not fit 16 bits sets N and V and
// leaves the register as it was.
void StoreQuotient(Console& c, uint32_t& dn, int64_t quotient, int64_t remainder, bool fits) {
  if (!fits) {
    m68kSetFlags(c, kM68kFlagsNzvc, kSrNegative | kSrOverflow);
    return;
  }
  dn = static_cast<uint32_t>(remainder & 0xFFFF) << 16 | static_cast<uint32_t>(quotient & 0xFFFF);
  m68kSetLogicFlags(c, static_cast<uint32_t>(quotient));
}

}  // namespace

uint32_t m68kOpAddToRegister(Console& c) { return ArithmeticIntoDataRegister(c, Add); }
uint32_t m68kOpSubToRegister(Console& c) { return ArithmeticIntoDataRegister(c, Sub); }

uint32_t m68kOpCmp(Console& c) { return IntoDataRegister(c, Compare, kPredecrementSource) + m68kLongCost(c) + 2; }

uint32_t m68kOpAndToRegister(Console& c) {
  IntoDataRegister(c, And, kPredecrementOther);
  return 1;
}

uint32_t m68kOpOrToRegister(Console& c) {
  IntoDataRegister(c, Or, kPredecrementOther);
  return 1;
}

uint32_t m68kOpAddToMemory(Console& c) {
  FromDataRegister(c, Add);
  return 1;
}

uint32_t m68kOpSubToMemory(Console& c) {
  FromDataRegister(c, Sub);
  return 1;
}

uint32_t m68kOpAndToMemory(Console& c) {
  FromDataRegister(c, And);
  return 1;
}

uint32_t m68kOpOrToMemory(Console& c) { return FromDataRegister(c, Or) + 2; }

uint32_t m68kOpEor(Console& c) {
  FromDataRegister(c, Eor);
  return 1;
}

uint32_t m68kOpAddi(Console& c) {
  FromImmediate(c, Add);
  return 1;
}

uint32_t m68kOpOri(Console& c) {
  FromImmediate(c, Or);
  return 1;
}

uint32_t m68kOpEori(Console& c) {
  FromImmediate(c, Eor);
  return 1;
}

uint32_t m68kOpSubi(Console& c) {
  const uint32_t cost = FromImmediate(c, Sub) + 2;
  return cost + (DestinationIsDataRegister(c.m68k.fields[1]) ? 2 * m68kLongCost(c) : 0);
}

uint32_t m68kOpAndi(Console& c) {
  const uint32_t cost = FromImmediate(c, And) + 2;
  return cost + (DestinationIsDataRegister(c.m68k.fields[1]) ? 2 * m68kLongCost(c) : 0);
}

uint32_t m68kOpCmpi(Console& c) {
  const uint32_t cost = FromImmediate(c, Compare, false) + 2;
  return cost + (DestinationIsDataRegister(c.m68k.fields[1]) ? m68kLongCost(c) : 0);
}

uint32_t m68kOpAddq(Console& c) {
  const uint32_t ea = c.m68k.fields[2];
  const uint32_t cost = Quick(c, Add, false) + 2;
  if (m68kEaMode(ea) == kModeAddressRegister) return cost + 1;
  return cost + (DestinationIsDataRegister(ea) ? m68kLongCost(c) : 0);
}

uint32_t m68kOpSubq(Console& c) {
  const uint32_t ea = c.m68k.fields[2];
  const uint32_t cost = 1 + Quick(c, Sub, true);
  if (m68kEaMode(ea) == kModeAddressRegister) return cost + 3;
  return cost + 1 + (DestinationIsDataRegister(ea) ? 2 * m68kLongCost(c) : 0);
}

uint32_t m68kOpAdda(Console& c) {
  uint32_t source;
  const uint32_t cost = AddressSource(c, source) + AddressArithmeticCost(c);
  c.m68k.a(c.m68k.fields[0]) += source;
  return cost;
}

uint32_t m68kOpSuba(Console& c) {
  uint32_t source;
  const uint32_t cost = AddressSource(c, source) + AddressArithmeticCost(c);
  c.m68k.a(c.m68k.fields[0]) -= source;
  return cost;
}

uint32_t m68kOpCmpa(Console& c) {
  uint32_t source;
  const uint32_t cost = AddressSource(c, source) + (m68kIsLong(c) ? 0 : 1) + 2;
  m68kUseSize(c, kM68kLong);
  m68kCompare(c, source, c.m68k.a(c.m68k.fields[0]));
  return cost;
}

// (Ay)+,(Ax)+ with fields (x, size, y): the source is read first.
uint32_t m68kOpCmpm(Console& c) {
  m68kSetSize(c, c.m68k.fields[1]);
  M68kOperand source;
  M68kOperand destination;
  m68kAddress(c, source, kModePostincrement << 3 | c.m68k.fields[2], kPredecrementOther);
  const uint32_t s = m68kRead(c, source);
  m68kAddress(c, destination, kModePostincrement << 3 | c.m68k.fields[0], kPredecrementOther);
  m68kCompare(c, s, m68kRead(c, destination));
  return 1;
}

uint32_t m68kOpAddx(Console& c) { return ExtendedRegisters(c, AddExtended); }
uint32_t m68kOpSubx(Console& c) { return ExtendedRegisters(c, SubExtended); }

uint32_t m68kOpNegx(Console& c) {
  Modify(c, [](Console& c, uint32_t d) { return SubExtended(c, d, 0); });
  return 1;
}

uint32_t m68kOpNeg(Console& c) {
  Modify(c, [](Console& c, uint32_t d) { return m68kSub(c, d, 0); });
  return 1;
}

uint32_t m68kOpNot(Console& c) {
  const uint32_t cost = Modify(c, [](Console& c, uint32_t d) { return Logic(c, ~d); }) + 2;
  return cost + (DestinationIsDataRegister(c.m68k.fields[1]) ? m68kLongCost(c) : 0);
}

// The destination is read before it is written.
uint32_t m68kOpClr(Console& c) {
  const uint32_t cost = Modify(c, [](Console& c, uint32_t) { return Logic(c, 0); }) + 2;
  return cost + (DestinationIsDataRegister(c.m68k.fields[1]) ? m68kLongCost(c) : 0);
}

uint32_t m68kOpTst(Console& c) {
  m68kSetSize(c, c.m68k.fields[0]);
  M68kOperand operand;
  const uint32_t cost = m68kAddress(c, operand, c.m68k.fields[1], kPredecrementOther);
  m68kSetLogicFlags(c, m68kRead(c, operand));
  return cost + m68kAccessCost(c, operand) + 2;
}

// Field 0 is 2 for a byte-to-word, 3 for a word-to-long extension.
uint32_t m68kOpExt(Console& c) {
  uint32_t& dn = c.m68k.d(c.m68k.fields[1]);
  if (c.m68k.fields[0] == 2) {
    m68kUseSize(c, kM68kWord);
    dn = (dn & 0xFFFF0000) | (m68kSignExtendByte(dn) & 0xFFFF);
  } else {
    m68kUseSize(c, kM68kLong);
    dn = m68kSignExtendWord(dn);
  }
  m68kSetLogicFlags(c, dn);
  return 1;
}

uint32_t m68kOpMulu(Console& c) {
  const uint32_t source = WordSource(c);
  uint32_t& dn = c.m68k.d(c.m68k.fields[0]);
  dn = (dn & 0xFFFF) * source;
  SetProductFlags(c, dn);
  return 1;
}

uint32_t m68kOpMuls(Console& c) {
  const auto source = static_cast<int16_t>(WordSource(c));
  uint32_t& dn = c.m68k.d(c.m68k.fields[0]);
  dn = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(dn)) * source);
  SetProductFlags(c, dn);
  return 1;
}

// A division by zero takes its exception and costs nothing.
uint32_t m68kOpDivu(Console& c) {
  const uint32_t divisor = WordSource(c);
  m68kSetFlags(c, kSrCarry, 0);
  if (divisor == 0) {
    m68kTakeException(c, kDivideByZeroVector);
    return 0;
  }
  uint32_t& dn = c.m68k.d(c.m68k.fields[0]);
  const uint32_t quotient = dn / divisor;
  StoreQuotient(c, dn, quotient, dn % divisor, quotient <= 0xFFFF);
  return 1;
}

// Wide arithmetic, so -2147483648 / -1 is an overflow like any other.
uint32_t m68kOpDivs(Console& c) {
  const auto divisor = static_cast<int16_t>(WordSource(c));
  m68kSetFlags(c, kSrCarry, 0);
  if (divisor == 0) {
    m68kTakeException(c, kDivideByZeroVector);
    return 0;
  }
  uint32_t& dn = c.m68k.d(c.m68k.fields[0]);
  const int64_t dividend = static_cast<int32_t>(dn);
  const int64_t quotient = dividend / divisor;
  StoreQuotient(c, dn, quotient, dividend % divisor, quotient >= -32768 && quotient <= 32767);
  return 1;
}
