// Single-bit operations and binary-coded decimal arithmetic.
#include "console/m68k/cpu.h"
#include "console/m68k/handlers.h"

namespace {

enum class BitAction { kTest, kChange, kClear, kSet };

// Z reports the bit's old state. A data register holds 32 bits, a memory byte 8. Returns EA + R.
uint32_t OperateOnBit(Console& c, BitAction action, uint32_t bitNumber, uint32_t ea) {
  const bool inRegister = m68kEaMode(ea) == kModeDataRegister;
  m68kUseSize(c, inRegister ? kM68kLong : kM68kByte);
  M68kOperand operand;
  uint32_t cost = m68kAddress(c, operand, ea, kPredecrementOther);
  const uint32_t value = m68kRead(c, operand);
  cost += m68kAccessCost(c, operand);
  const uint32_t bit = 1u << (bitNumber % (inRegister ? 32 : 8));
  m68kSetFlags(c, kSrZero, (value & bit) == 0 ? kSrZero : 0);
  switch (action) {
    case BitAction::kTest: return cost;
    case BitAction::kChange: m68kWrite(c, operand, value ^ bit); break;
    case BitAction::kClear: m68kWrite(c, operand, value & ~bit); break;
    case BitAction::kSet: m68kWrite(c, operand, value | bit); break;
  }
  return cost;
}

// Fields (register holding the bit number, ea).
uint32_t WithRegisterBit(Console& c, BitAction action) {
  OperateOnBit(c, action, c.m68k.d(c.m68k.fields[0]), c.m68k.fields[1]);
  return 1;
}

// Field (ea); the bit number is the low byte of the extension word, read before the address.
// Returns EA + R.
uint32_t WithImmediateBit(Console& c, BitAction action) {
  const uint32_t bitNumber = m68kFetch(c) & 0xFF;
  return OperateOnBit(c, action, bitNumber, c.m68k.fields[0]);
}

// Decimal digits in a byte, with X as carry or borrow in: the binary sum or difference, corrected
// by 6 for a low digit past 9 (or below 0) and by 0x60 when the binary result itself is past 0x99
// (or below 0). Digits that are not decimal come out as the console's own chip leaves them.
// Returns the byte, with bit 8 for the decimal carry or borrow.
uint32_t AddDecimal(Console& c, uint32_t source, uint32_t destination) {
  const uint32_t low = (source & 0x0F) + (destination & 0x0F) + m68kExtendBit(c);
  const uint32_t binary = source + destination + m68kExtendBit(c);
  const bool carry = binary > 0x99;
  const uint32_t result = binary + (low > 9 ? 0x06 : 0) + (carry ? 0x60 : 0);
  return (result & 0xFF) | (carry ? 0x100 : 0);
}

uint32_t SubtractDecimal(Console& c, uint32_t source, uint32_t destination) {
  const auto extend = static_cast<int32_t>(m68kExtendBit(c));
  const int32_t low = static_cast<int32_t>(destination & 0x0F) - static_cast<int32_t>(source & 0x0F) - extend;
  const int32_t binary = static_cast<int32_t>(destination) - static_cast<int32_t>(source) - extend;
  const int32_t result = binary - (low < 0 ? 0x06 : 0) - (binary < 0 ? 0x60 : 0);
  return (static_cast<uint32_t>(result) & 0xFF) | (result < 0 ? 0x100 : 0);
}

// C and X take the decimal carry, Z is only ever cleared, N follows bit 7 and V is cleared.
uint32_t Decimal(Console& c, bool subtract, uint32_t source, uint32_t destination) {
  const uint32_t outcome = subtract ? SubtractDecimal(c, source, destination) : AddDecimal(c, source, destination);
  const uint32_t result = outcome & 0xFF;
  uint16_t flags = (outcome & 0x100) != 0 ? kSrCarry | kSrExtend : 0;
  if (result & 0x80) flags |= kSrNegative;
  if (result == 0) flags |= c.m68k.sr & kSrZero;
  m68kSetFlags(c, kM68kFlagsAll, flags);
  return result;
}

// Dy,Dx with fields (x, y).
uint32_t DecimalRegisters(Console& c, bool subtract) {
  m68kUseSize(c, kM68kByte);
  const M68kOperand x{&c.m68k.d(c.m68k.fields[0]), 0};
  const M68kOperand y{&c.m68k.d(c.m68k.fields[1]), 0};
  m68kWrite(c, x, Decimal(c, subtract, m68kRead(c, y), m68kRead(c, x)));
  return 1;
}

// -(Ay),-(Ax) with fields (x, y): the source is addressed and read first.
uint32_t DecimalMemory(Console& c, bool subtract) {
  m68kUseSize(c, kM68kByte);
  M68kOperand source;
  M68kOperand destination;
  m68kAddress(c, source, kModePredecrement << 3 | c.m68k.fields[1], kPredecrementOther);
  const uint32_t s = m68kRead(c, source);
  m68kAddress(c, destination, kModePredecrement << 3 | c.m68k.fields[0], kPredecrementOther);
  m68kWrite(c, destination, Decimal(c, subtract, s, m68kRead(c, destination)));
  return 1;
}

}  // namespace

uint32_t m68kOpBtstRegister(Console& c) { return WithRegisterBit(c, BitAction::kTest); }
uint32_t m68kOpBchgRegister(Console& c) { return WithRegisterBit(c, BitAction::kChange); }
uint32_t m68kOpBclrRegister(Console& c) { return WithRegisterBit(c, BitAction::kClear); }
uint32_t m68kOpBsetRegister(Console& c) { return WithRegisterBit(c, BitAction::kSet); }

uint32_t m68kOpBtstImmediate(Console& c) {
  const uint32_t cost = 1 + WithImmediateBit(c, BitAction::kTest) + 3;
  return cost + (m68kEaMode(c.m68k.fields[0]) == kModeDataRegister ? 1 : 0);
}

uint32_t m68kOpBchgImmediate(Console& c) {
  WithImmediateBit(c, BitAction::kChange);
  return 1;
}

uint32_t m68kOpBclrImmediate(Console& c) {
  WithImmediateBit(c, BitAction::kClear);
  return 1;
}

uint32_t m68kOpBsetImmediate(Console& c) {
  WithImmediateBit(c, BitAction::kSet);
  return 1;
}

uint32_t m68kOpAbcdRegister(Console& c) { return DecimalRegisters(c, false); }
uint32_t m68kOpSbcdRegister(Console& c) { return DecimalRegisters(c, true); }
uint32_t m68kOpAbcdMemory(Console& c) { return DecimalMemory(c, false); }
uint32_t m68kOpSbcdMemory(Console& c) { return DecimalMemory(c, true); }
