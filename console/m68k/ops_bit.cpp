// Single-bit operations and binary-coded decimal arithmetic.
#include "console/m68k/cpu.h"
#include "console/m68k/handlers.h"

namespace {

enum class BitAction { kTest, kChange, kClear, kSet };

// Z reports the bit's old state. A data register holds 32 bits, a memory byte 8. Returns EA + R.
uint32_t OperateOnBit(BitAction action, uint32_t bitNumber, uint32_t ea) {
  const bool inRegister = m68kEaMode(ea) == kModeDataRegister;
  m68kUseSize(inRegister ? kM68kLong : kM68kByte);
  M68kOperand operand;
  uint32_t cost = m68kAddress(operand, ea, kPredecrementOther);
  const uint32_t value = m68kRead(operand);
  cost += m68kAccessCost(operand);
  const uint32_t bit = 1u << (bitNumber % (inRegister ? 32 : 8));
  m68kSetFlags(kSrZero, (value & bit) == 0 ? kSrZero : 0);
  switch (action) {
    case BitAction::kTest: return cost;
    case BitAction::kChange: m68kWrite(operand, value ^ bit); break;
    case BitAction::kClear: m68kWrite(operand, value & ~bit); break;
    case BitAction::kSet: m68kWrite(operand, value | bit); break;
  }
  return cost;
}

// Fields (register holding the bit number, ea).
uint32_t WithRegisterBit(BitAction action) {
  OperateOnBit(action, m68kCpu.d(m68kCpu.fields[0]), m68kCpu.fields[1]);
  return 1;
}

// Field (ea); the bit number is the low byte of the extension word, read before the address.
// Returns EA + R.
uint32_t WithImmediateBit(BitAction action) {
  const uint32_t bitNumber = m68kFetch() & 0xFF;
  return OperateOnBit(action, bitNumber, m68kCpu.fields[0]);
}

// Decimal digits in a byte, with X as carry or borrow in: the binary sum or difference, corrected
// by 6 for a low digit past 9 (or below 0) and by 0x60 when the binary result itself is past 0x99
// (or below 0). Digits that are not decimal come out as the console's own chip leaves them.
// Returns the byte, with bit 8 for the decimal carry or borrow.
uint32_t AddDecimal(uint32_t source, uint32_t destination) {
  const uint32_t low = (source & 0x0F) + (destination & 0x0F) + m68kExtendBit();
  const uint32_t binary = source + destination + m68kExtendBit();
  const bool carry = binary > 0x99;
  const uint32_t result = binary + (low > 9 ? 0x06 : 0) + (carry ? 0x60 : 0);
  return (result & 0xFF) | (carry ? 0x100 : 0);
}

uint32_t SubtractDecimal(uint32_t source, uint32_t destination) {
  const auto extend = static_cast<int32_t>(m68kExtendBit());
  const int32_t low = static_cast<int32_t>(destination & 0x0F) - static_cast<int32_t>(source & 0x0F) - extend;
  const int32_t binary = static_cast<int32_t>(destination) - static_cast<int32_t>(source) - extend;
  const int32_t result = binary - (low < 0 ? 0x06 : 0) - (binary < 0 ? 0x60 : 0);
  return (static_cast<uint32_t>(result) & 0xFF) | (result < 0 ? 0x100 : 0);
}

// C and X take the decimal carry, Z is only ever cleared, N follows bit 7 and V is cleared.
uint32_t Decimal(bool subtract, uint32_t source, uint32_t destination) {
  const uint32_t outcome = subtract ? SubtractDecimal(source, destination) : AddDecimal(source, destination);
  const uint32_t result = outcome & 0xFF;
  uint16_t flags = (outcome & 0x100) != 0 ? kSrCarry | kSrExtend : 0;
  if (result & 0x80) flags |= kSrNegative;
  if (result == 0) flags |= m68kCpu.sr & kSrZero;
  m68kSetFlags(kM68kFlagsAll, flags);
  return result;
}

// Dy,Dx with fields (x, y).
uint32_t DecimalRegisters(bool subtract) {
  m68kUseSize(kM68kByte);
  const M68kOperand x{&m68kCpu.d(m68kCpu.fields[0]), 0};
  const M68kOperand y{&m68kCpu.d(m68kCpu.fields[1]), 0};
  m68kWrite(x, Decimal(subtract, m68kRead(y), m68kRead(x)));
  return 1;
}

// -(Ay),-(Ax) with fields (x, y): the source is addressed and read first.
uint32_t DecimalMemory(bool subtract) {
  m68kUseSize(kM68kByte);
  M68kOperand source;
  M68kOperand destination;
  m68kAddress(source, kModePredecrement << 3 | m68kCpu.fields[1], kPredecrementOther);
  const uint32_t s = m68kRead(source);
  m68kAddress(destination, kModePredecrement << 3 | m68kCpu.fields[0], kPredecrementOther);
  m68kWrite(destination, Decimal(subtract, s, m68kRead(destination)));
  return 1;
}

}  // namespace

uint32_t m68kOpBtstRegister() { return WithRegisterBit(BitAction::kTest); }
uint32_t m68kOpBchgRegister() { return WithRegisterBit(BitAction::kChange); }
uint32_t m68kOpBclrRegister() { return WithRegisterBit(BitAction::kClear); }
uint32_t m68kOpBsetRegister() { return WithRegisterBit(BitAction::kSet); }

uint32_t m68kOpBtstImmediate() {
  const uint32_t cost = 1 + WithImmediateBit(BitAction::kTest) + 3;
  return cost + (m68kEaMode(m68kCpu.fields[0]) == kModeDataRegister ? 1 : 0);
}

uint32_t m68kOpBchgImmediate() {
  WithImmediateBit(BitAction::kChange);
  return 1;
}

uint32_t m68kOpBclrImmediate() {
  WithImmediateBit(BitAction::kClear);
  return 1;
}

uint32_t m68kOpBsetImmediate() {
  WithImmediateBit(BitAction::kSet);
  return 1;
}

uint32_t m68kOpAbcdRegister() { return DecimalRegisters(false); }
uint32_t m68kOpSbcdRegister() { return DecimalRegisters(true); }
uint32_t m68kOpAbcdMemory() { return DecimalMemory(false); }
uint32_t m68kOpSbcdMemory() { return DecimalMemory(true); }
