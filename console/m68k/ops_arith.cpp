// Integer arithmetic and logic: the two-operand forms (<ea>,Dn; Dn,<ea>; immediate; quick), the
// one-operand forms, the extended forms, multiplication, division and sign extension.
#include "console/m68k/cpu.h"
#include "console/m68k/handlers.h"

namespace {

constexpr uint32_t kDivideByZeroVector = 0x14;

// d OP s at the current size; each sets its flags and returns the masked result.
using BinaryOp = uint32_t (*)(uint32_t s, uint32_t d);

uint32_t Add(uint32_t s, uint32_t d) { return m68kAdd(s, d); }
uint32_t Sub(uint32_t s, uint32_t d) { return m68kSub(s, d); }
uint32_t Compare(uint32_t s, uint32_t d) {
  m68kCompare(s, d);
  return d;
}
uint32_t Logic(uint32_t result) {
  m68kSetLogicFlags(result);
  return result & m68kCpu.valueMask;
}
uint32_t And(uint32_t s, uint32_t d) { return Logic(s & d); }
uint32_t Or(uint32_t s, uint32_t d) { return Logic(s | d); }
uint32_t Eor(uint32_t s, uint32_t d) { return Logic(s ^ d); }

uint32_t AddExtended(uint32_t s, uint32_t d) {
  const uint16_t zero = m68kCpu.sr & kSrZero;
  const uint32_t r = m68kAdd(s, d, m68kExtendBit());
  m68kKeepZeroSticky(zero, r);
  return r;
}
uint32_t SubExtended(uint32_t s, uint32_t d) {
  const uint16_t zero = m68kCpu.sr & kSrZero;
  const uint32_t r = m68kSub(s, d, m68kExtendBit());
  m68kKeepZeroSticky(zero, r);
  return r;
}

// <ea>,Dn with fields (register, size, ea): Dn := Dn OP <ea>. Returns EA + R.
uint32_t IntoDataRegister(BinaryOp op, uint32_t predecrementCost) {
  m68kSetSize(m68kCpu.fields[1]);
  M68kOperand source;
  uint32_t cost = m68kAddress(source, m68kCpu.fields[2], predecrementCost);
  cost += m68kAccessCost(source);
  const uint32_t s = m68kRead(source);
  const M68kOperand dn{&m68kCpu.d(m68kCpu.fields[0]), 0};
  m68kWrite(dn, op(s, m68kRead(dn)));
  return cost;
}

// A read-modify-write of the operand at ea: <ea> := <ea> OP s, or only the flags for a
// comparison. Returns EA + R (+ W when written).
uint32_t IntoOperand(BinaryOp op, uint32_t s, uint32_t ea, bool written = true) {
  M68kOperand destination;
  uint32_t cost = m68kAddress(destination, ea, kPredecrementOther);
  const uint32_t d = m68kRead(destination);
  const uint32_t r = op(s, d);
  cost += m68kAccessCost(destination);
  if (written) {
    m68kWrite(destination, r);
    cost += m68kAccessCost(destination);
  }
  return cost;
}

// Dn,<ea> with fields (register, size, ea). Returns EA + R + W.
uint32_t FromDataRegister(BinaryOp op) {
  m68kSetSize(m68kCpu.fields[1]);
  return IntoOperand(op, m68kCpu.d(m68kCpu.fields[0]) & m68kCpu.valueMask, m68kCpu.fields[2]);
}

// #imm,<ea> with fields (size, ea). Returns R(#) + EA + R (+ W).
uint32_t FromImmediate(BinaryOp op, bool written = true) {
  m68kSetSize(m68kCpu.fields[0]);
  uint32_t cost = 0;
  const uint32_t immediate = m68kFetchImmediate(cost);
  return cost + IntoOperand(op, immediate, m68kCpu.fields[1], written);
}

bool DestinationIsDataRegister(uint32_t ea) { return m68kEaMode(ea) == kModeDataRegister; }

// Long operations cost more from #imm or a register than from memory.
bool IsRegisterOrImmediate(uint32_t ea) { return m68kIsRegisterMode(ea) || m68kIsImmediate(ea); }

// ADD and SUB <ea>,Dn: EA + R + L + (1 when long from #imm or a register) + 2.
uint32_t ArithmeticIntoDataRegister(BinaryOp op) {
  const uint32_t cost = IntoDataRegister(op, kPredecrementSource) + m68kLongCost() + 2;
  return cost + (m68kIsLong() && IsRegisterOrImmediate(m68kCpu.fields[2]) ? 1 : 0);
}

// ADDQ and SUBQ, fields (data, size, ea): 1 to 8. An address register takes all 32 bits and keeps
// the flags, whatever the size. Returns EA + R + W.
uint32_t Quick(BinaryOp op, bool subtract) {
  const uint32_t data = m68kCpu.fields[0] == 0 ? 8 : m68kCpu.fields[0];
  const uint32_t ea = m68kCpu.fields[2];
  if (m68kEaMode(ea) == kModeAddressRegister) {
    uint32_t& an = m68kCpu.a(m68kEaRegister(ea));
    an = subtract ? an - data : an + data;
    return 3;
  }
  m68kSetSize(m68kCpu.fields[1]);
  return IntoOperand(op, data, ea);
}

// One-operand forms with fields (size, ea). Returns EA + R + W.
using UnaryOp = uint32_t (*)(uint32_t d);
uint32_t Modify(UnaryOp op) {
  m68kSetSize(m68kCpu.fields[0]);
  M68kOperand operand;
  uint32_t cost = m68kAddress(operand, m68kCpu.fields[1], kPredecrementOther);
  const uint32_t d = m68kRead(operand);
  m68kWrite(operand, op(d));
  return cost + 2 * m68kAccessCost(operand);
}

// ADDA, SUBA and CMPA, fields (register, size bit, ea): a word source is sign-extended and the
// operation is on all 32 bits. Returns EA + R.
uint32_t AddressSource(uint32_t& value) {
  m68kSetSizeOneBit(m68kCpu.fields[1]);
  M68kOperand source;
  const uint32_t cost = m68kAddress(source, m68kCpu.fields[2], kPredecrementSource) + m68kAccessCost(source);
  value = m68kRead(source);
  if (!m68kIsLong()) value = m68kSignExtendWord(value);
  return cost;
}

// ADDA and SUBA: (2 for word, 1 for long) + (2 when long from #imm or a register, else 1) + 1.
uint32_t AddressArithmeticCost() {
  if (!m68kIsLong()) return 2 + 1 + 1;
  return 1 + (IsRegisterOrImmediate(m68kCpu.fields[2]) ? 2 : 1) + 1;
}

// ADDX and SUBX, Dy,Dx with fields (x, size, y).
uint32_t ExtendedRegisters(BinaryOp op) {
  m68kSetSize(m68kCpu.fields[1]);
  const M68kOperand x{&m68kCpu.d(m68kCpu.fields[0]), 0};
  const M68kOperand y{&m68kCpu.d(m68kCpu.fields[2]), 0};
  m68kWrite(x, op(m68kRead(y), m68kRead(x)));
  return 1;
}

// MULU, MULS, DIVU and DIVS take a word source, fields (register, ea).
uint32_t WordSource() {
  m68kUseSize(kM68kWord);
  M68kOperand source;
  m68kAddress(source, m68kCpu.fields[1], kPredecrementOther);
  return m68kRead(source);
}

void SetProductFlags(uint32_t product) {
  m68kUseSize(kM68kLong);
  m68kSetLogicFlags(product);
}

// The register takes remainder:quotient; a quotient that does not fit 16 bits sets N and V and
// leaves the register as it was.
void StoreQuotient(uint32_t& dn, int64_t quotient, int64_t remainder, bool fits) {
  if (!fits) {
    m68kSetFlags(kM68kFlagsNzvc, kSrNegative | kSrOverflow);
    return;
  }
  dn = static_cast<uint32_t>(remainder & 0xFFFF) << 16 | static_cast<uint32_t>(quotient & 0xFFFF);
  m68kSetLogicFlags(static_cast<uint32_t>(quotient));
}

}  // namespace

uint32_t m68kOpAddToRegister() { return ArithmeticIntoDataRegister(Add); }
uint32_t m68kOpSubToRegister() { return ArithmeticIntoDataRegister(Sub); }

uint32_t m68kOpCmp() { return IntoDataRegister(Compare, kPredecrementSource) + m68kLongCost() + 2; }

uint32_t m68kOpAndToRegister() {
  IntoDataRegister(And, kPredecrementOther);
  return 1;
}

uint32_t m68kOpOrToRegister() {
  IntoDataRegister(Or, kPredecrementOther);
  return 1;
}

uint32_t m68kOpAddToMemory() {
  FromDataRegister(Add);
  return 1;
}

uint32_t m68kOpSubToMemory() {
  FromDataRegister(Sub);
  return 1;
}

uint32_t m68kOpAndToMemory() {
  FromDataRegister(And);
  return 1;
}

uint32_t m68kOpOrToMemory() { return FromDataRegister(Or) + 2; }

uint32_t m68kOpEor() {
  FromDataRegister(Eor);
  return 1;
}

uint32_t m68kOpAddi() {
  FromImmediate(Add);
  return 1;
}

uint32_t m68kOpOri() {
  FromImmediate(Or);
  return 1;
}

uint32_t m68kOpEori() {
  FromImmediate(Eor);
  return 1;
}

uint32_t m68kOpSubi() {
  const uint32_t cost = FromImmediate(Sub) + 2;
  return cost + (DestinationIsDataRegister(m68kCpu.fields[1]) ? 2 * m68kLongCost() : 0);
}

uint32_t m68kOpAndi() {
  const uint32_t cost = FromImmediate(And) + 2;
  return cost + (DestinationIsDataRegister(m68kCpu.fields[1]) ? 2 * m68kLongCost() : 0);
}

uint32_t m68kOpCmpi() {
  const uint32_t cost = FromImmediate(Compare, false) + 2;
  return cost + (DestinationIsDataRegister(m68kCpu.fields[1]) ? m68kLongCost() : 0);
}

uint32_t m68kOpAddq() {
  const uint32_t ea = m68kCpu.fields[2];
  const uint32_t cost = Quick(Add, false) + 2;
  if (m68kEaMode(ea) == kModeAddressRegister) return cost + 1;
  return cost + (DestinationIsDataRegister(ea) ? m68kLongCost() : 0);
}

uint32_t m68kOpSubq() {
  const uint32_t ea = m68kCpu.fields[2];
  const uint32_t cost = 1 + Quick(Sub, true);
  if (m68kEaMode(ea) == kModeAddressRegister) return cost + 3;
  return cost + 1 + (DestinationIsDataRegister(ea) ? 2 * m68kLongCost() : 0);
}

uint32_t m68kOpAdda() {
  uint32_t source;
  const uint32_t cost = AddressSource(source) + AddressArithmeticCost();
  m68kCpu.a(m68kCpu.fields[0]) += source;
  return cost;
}

uint32_t m68kOpSuba() {
  uint32_t source;
  const uint32_t cost = AddressSource(source) + AddressArithmeticCost();
  m68kCpu.a(m68kCpu.fields[0]) -= source;
  return cost;
}

uint32_t m68kOpCmpa() {
  uint32_t source;
  const uint32_t cost = AddressSource(source) + (m68kIsLong() ? 0 : 1) + 2;
  m68kUseSize(kM68kLong);
  m68kCompare(source, m68kCpu.a(m68kCpu.fields[0]));
  return cost;
}

// (Ay)+,(Ax)+ with fields (x, size, y): the source is read first.
uint32_t m68kOpCmpm() {
  m68kSetSize(m68kCpu.fields[1]);
  M68kOperand source;
  M68kOperand destination;
  m68kAddress(source, kModePostincrement << 3 | m68kCpu.fields[2], kPredecrementOther);
  const uint32_t s = m68kRead(source);
  m68kAddress(destination, kModePostincrement << 3 | m68kCpu.fields[0], kPredecrementOther);
  m68kCompare(s, m68kRead(destination));
  return 1;
}

uint32_t m68kOpAddx() { return ExtendedRegisters(AddExtended); }
uint32_t m68kOpSubx() { return ExtendedRegisters(SubExtended); }

uint32_t m68kOpNegx() {
  Modify([](uint32_t d) { return SubExtended(d, 0); });
  return 1;
}

uint32_t m68kOpNeg() {
  Modify([](uint32_t d) { return m68kSub(d, 0); });
  return 1;
}

uint32_t m68kOpNot() {
  const uint32_t cost = Modify([](uint32_t d) { return Logic(~d); }) + 2;
  return cost + (DestinationIsDataRegister(m68kCpu.fields[1]) ? m68kLongCost() : 0);
}

// The destination is read before it is written.
uint32_t m68kOpClr() {
  const uint32_t cost = Modify([](uint32_t) { return Logic(0); }) + 2;
  return cost + (DestinationIsDataRegister(m68kCpu.fields[1]) ? m68kLongCost() : 0);
}

uint32_t m68kOpTst() {
  m68kSetSize(m68kCpu.fields[0]);
  M68kOperand operand;
  const uint32_t cost = m68kAddress(operand, m68kCpu.fields[1], kPredecrementOther);
  m68kSetLogicFlags(m68kRead(operand));
  return cost + m68kAccessCost(operand) + 2;
}

// Field 0 is 2 for a byte-to-word, 3 for a word-to-long extension.
uint32_t m68kOpExt() {
  uint32_t& dn = m68kCpu.d(m68kCpu.fields[1]);
  if (m68kCpu.fields[0] == 2) {
    m68kUseSize(kM68kWord);
    dn = (dn & 0xFFFF0000) | (m68kSignExtendByte(dn) & 0xFFFF);
  } else {
    m68kUseSize(kM68kLong);
    dn = m68kSignExtendWord(dn);
  }
  m68kSetLogicFlags(dn);
  return 1;
}

uint32_t m68kOpMulu() {
  const uint32_t source = WordSource();
  uint32_t& dn = m68kCpu.d(m68kCpu.fields[0]);
  dn = (dn & 0xFFFF) * source;
  SetProductFlags(dn);
  return 1;
}

uint32_t m68kOpMuls() {
  const auto source = static_cast<int16_t>(WordSource());
  uint32_t& dn = m68kCpu.d(m68kCpu.fields[0]);
  dn = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(dn)) * source);
  SetProductFlags(dn);
  return 1;
}

// A division by zero takes its exception and costs nothing.
uint32_t m68kOpDivu() {
  const uint32_t divisor = WordSource();
  m68kSetFlags(kSrCarry, 0);
  if (divisor == 0) {
    m68kTakeException(kDivideByZeroVector);
    return 0;
  }
  uint32_t& dn = m68kCpu.d(m68kCpu.fields[0]);
  const uint32_t quotient = dn / divisor;
  StoreQuotient(dn, quotient, dn % divisor, quotient <= 0xFFFF);
  return 1;
}

// Wide arithmetic, so -2147483648 / -1 is an overflow like any other.
uint32_t m68kOpDivs() {
  const auto divisor = static_cast<int16_t>(WordSource());
  m68kSetFlags(kSrCarry, 0);
  if (divisor == 0) {
    m68kTakeException(kDivideByZeroVector);
    return 0;
  }
  uint32_t& dn = m68kCpu.d(m68kCpu.fields[0]);
  const int64_t dividend = static_cast<int32_t>(dn);
  const int64_t quotient = dividend / divisor;
  StoreQuotient(dn, quotient, dividend % divisor, quotient >= -32768 && quotient <= 32767);
  return 1;
}
