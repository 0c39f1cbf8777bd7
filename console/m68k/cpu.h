#pragma once

// What the instruction handlers share: operand sizes, effective addresses, flags, the stack and
// the exception paths, all on the console's CPU.
#include <cstdint>

#include "console/bus/bus.h"
#include "console/console.h"
#include "console/m68k/m68k.h"

// ---- Operand size -----------------------------------------------------------------------------

struct M68kSize {
  uint32_t bytes, valueMask, signBit, keepMask;
};
constexpr M68kSize kM68kByte{1, 0xFF, 0x80, 0xFFFFFF00};
constexpr M68kSize kM68kWord{2, 0xFFFF, 0x8000, 0xFFFF0000};
constexpr M68kSize kM68kLong{4, 0xFFFFFFFF, 0x80000000, 0};

inline void m68kUseSize(Console& c, const M68kSize& size) {
  c.m68k.size = size.bytes;
  c.m68k.valueMask = size.valueMask;
  c.m68k.signBit = size.signBit;
  c.m68k.keepMask = size.keepMask;
}

// The three size encodings of the opcodes: the standard field (0 byte, 1 word, 2 long), the
// one-bit field of MOVEM, EXT, CMPA, ADDA and SUBA (0 word, 1 long) and MOVE's (1 byte, 3 word,
// 2 long). Decoding admits only the listed codes.
inline void m68kSetSize(Console& c, uint32_t field) {
  static constexpr M68kSize kSizes[4] = {kM68kByte, kM68kWord, kM68kLong, kM68kLong};
  m68kUseSize(c, kSizes[field & 3]);
}
inline void m68kSetSizeOneBit(Console& c, uint32_t field) { m68kUseSize(c, (field & 1) != 0 ? kM68kLong : kM68kWord); }
inline void m68kSetMoveSize(Console& c, uint32_t field) {
  static constexpr M68kSize kSizes[4] = {kM68kByte, kM68kByte, kM68kLong, kM68kWord};
  m68kUseSize(c, kSizes[field & 3]);
}

inline bool m68kIsLong(Console& c) { return c.m68k.size == 4; }
// L of the cost formulas.
inline uint32_t m68kLongCost(Console& c) { return m68kIsLong(c) ? 1 : 0; }

inline uint32_t m68kSignExtendByte(uint32_t value) { return static_cast<uint32_t>(static_cast<int8_t>(value)); }
inline uint32_t m68kSignExtendWord(uint32_t value) { return static_cast<uint32_t>(static_cast<int16_t>(value)); }

// ---- Instruction stream ------------------------------------------------------------------------

inline uint16_t m68kFetch(Console& c) {
  const uint16_t word = m68kReadWord(c, c.m68k.pc);
  c.m68k.pc += 2;
  return word;
}

inline uint32_t m68kFetchLong(Console& c) {
  const uint32_t high = m68kFetch(c);
  return high << 16 | m68kFetch(c);
}

// An immediate operand of the current size: a byte is the low byte of its word. Costs R(#).
inline uint32_t m68kFetchImmediate(Console& c, uint32_t& cost) {
  if (m68kIsLong(c)) {
    cost += 4;
    return m68kFetchLong(c);
  }
  cost += 2;
  return m68kFetch(c) & c.m68k.valueMask;
}

// ---- Effective addresses -------------------------------------------------------------------------

enum M68kMode : uint32_t {
  kModeDataRegister = 0,
  kModeAddressRegister = 1,
  kModeIndirect = 2,
  kModePostincrement = 3,
  kModePredecrement = 4,
  kModeDisplacement = 5,
  kModeIndexed = 6,
  kModeOther = 7,  // register field: 0 abs.W, 1 abs.L, 2 d16(PC), 3 d8(PC,Xn), 4 #imm
};
constexpr uint32_t kRegAbsoluteWord = 0;
constexpr uint32_t kRegAbsoluteLong = 1;
constexpr uint32_t kRegPcDisplacement = 2;
constexpr uint32_t kRegPcIndexed = 3;
constexpr uint32_t kRegImmediate = 4;

// -(An) costs 3 for an operand that is only read, 2 for every other operand.
constexpr uint32_t kPredecrementSource = 3;
constexpr uint32_t kPredecrementOther = 2;

// A register (reg set) or a memory address.
struct M68kOperand {
  uint32_t* reg = nullptr;
  uint32_t address = 0;
};

inline uint32_t m68kEaMode(uint32_t ea) { return ea >> 3 & 7; }
inline uint32_t m68kEaRegister(uint32_t ea) { return ea & 7; }
inline bool m68kIsRegisterMode(uint32_t ea) { return m68kEaMode(ea) <= kModeAddressRegister; }
inline bool m68kIsImmediate(uint32_t ea) { return ea == (kModeOther << 3 | kRegImmediate); }

// Byte steps of A7 are 2, so the stack stays word-aligned.
inline uint32_t m68kAddressStep(Console& c, uint32_t reg) { return reg == 7 && c.m68k.size == 1 ? 2 : c.m68k.size; }

// Brief extension word: index register (bit 15 address/data, bits 14-12 number), whole when bit 11
// is set else its sign-extended low word, plus the sign-extended low byte.
inline uint32_t m68kIndexedAddress(Console& c, uint32_t base) {
  const uint16_t extension = m68kFetch(c);
  uint32_t index = c.m68k.regs[extension >> 12];
  if ((extension & 0x0800) == 0) index = m68kSignExtendWord(index);
  return base + index + m68kSignExtendByte(extension);
}

// Computes the operand of a 6-bit effective-address field (mode in bits 5-3) and returns its
// addressing cost.
inline uint32_t m68kAddress(Console& c, M68kOperand& operand, uint32_t ea, uint32_t predecrementCost) {
  M68kState& cpu = c.m68k;
  const uint32_t reg = m68kEaRegister(ea);
  uint32_t& an = cpu.regs[8 + reg];
  switch (m68kEaMode(ea)) {
    case kModeDataRegister:
      operand.reg = &cpu.regs[reg];
      return 1;
    case kModeAddressRegister:
      operand.reg = &an;
      return 1;
    case kModeIndirect:
      operand.address = an;
      return 1;
    case kModePostincrement:
      operand.address = an;
      an += m68kAddressStep(c, reg);
      return 1;
    case kModePredecrement:
      an -= m68kAddressStep(c, reg);
      operand.address = an;
      return predecrementCost;
    case kModeDisplacement:
      operand.address = an + m68kSignExtendWord(m68kFetch(c));
      return 2;
    case kModeIndexed:
      operand.address = m68kIndexedAddress(c, an);
      return 3;
    default:
      break;
  }
  const uint32_t base = cpu.pc;
  switch (reg) {
    case kRegAbsoluteWord:
      operand.address = m68kSignExtendWord(m68kFetch(c));
      return 2;
    case kRegAbsoluteLong:
      operand.address = m68kFetchLong(c);
      return 4;
    case kRegPcDisplacement:
      operand.address = base + m68kSignExtendWord(m68kFetch(c));
      return 2;
    case kRegPcIndexed:
      operand.address = m68kIndexedAddress(c, base);
      return 3;
    default:  // #imm: the data in the instruction stream, a byte in the low half of its word
      operand.address = base + (cpu.size == 1 ? 1 : 0);
      cpu.pc += cpu.size == 4 ? 4 : 2;
      return 0;
  }
}

// R and W of the cost formulas: 1 for a register, 2 for a byte or word in memory, 4 for a long.
inline uint32_t m68kAccessCost(Console& c, const M68kOperand& operand) {
  if (operand.reg != nullptr) return 1;
  return m68kIsLong(c) ? 4 : 2;
}

inline uint32_t m68kReadMemory(Console& c, uint32_t address) {
  switch (c.m68k.size) {
    case 1: return m68kReadByte(c, address);
    case 2: return m68kReadWord(c, address);
    default: return m68kReadLong(c, address);
  }
}

inline void m68kWriteMemory(Console& c, uint32_t address, uint32_t value) {
  switch (c.m68k.size) {
    case 1: m68kWriteByte(c, address, static_cast<uint8_t>(value)); break;
    case 2: m68kWriteWord(c, address, static_cast<uint16_t>(value)); break;
    default: m68kWriteLong(c, address, value); break;
  }
}

inline uint32_t m68kRead(Console& c, const M68kOperand& operand) {
  if (operand.reg != nullptr) return *operand.reg & c.m68k.valueMask;
  return m68kReadMemory(c, operand.address);
}

// A register takes only the bits of the operand size.
inline void m68kWrite(Console& c, const M68kOperand& operand, uint32_t value) {
  if (operand.reg != nullptr) {
    *operand.reg = (*operand.reg & c.m68k.keepMask) | (value & c.m68k.valueMask);
  } else {
    m68kWriteMemory(c, operand.address, value);
  }
}

// ---- Flags ----------------------------------------------------------------------------------------

constexpr uint16_t kM68kFlagsNzvc = kSrNegative | kSrZero | kSrOverflow | kSrCarry;
constexpr uint16_t kM68kFlagsAll = kM68kFlagsNzvc | kSrExtend;
// The bits of SR that exist; the others read as zero.
constexpr uint16_t kM68kSrImplemented = 0xA71F;

inline uint16_t m68kNzFlags(Console& c, uint32_t result) {
  uint16_t flags = (result & c.m68k.signBit) != 0 ? kSrNegative : 0;
  if ((result & c.m68k.valueMask) == 0) flags |= kSrZero;
  return flags;
}

inline void m68kSetFlags(Console& c, uint16_t changed, uint16_t values) {
  c.m68k.sr = static_cast<uint16_t>((c.m68k.sr & ~changed) | values);
}

// N and Z from the result, V and C cleared, X kept.
inline void m68kSetLogicFlags(Console& c, uint32_t result) { m68kSetFlags(c, kM68kFlagsNzvc, m68kNzFlags(c, result)); }

inline uint32_t m68kExtendBit(Console& c) { return (c.m68k.sr & kSrExtend) != 0 ? 1 : 0; }

inline uint16_t m68kAddCarryOverflow(Console& c, uint32_t s, uint32_t d, uint32_t r) {
  const uint32_t sign = c.m68k.signBit;
  uint16_t flags = 0;
  if (((s & d) | (~r & d) | (s & ~r)) & sign) flags |= kSrCarry | kSrExtend;
  if (((s & d & ~r) | (~s & ~d & r)) & sign) flags |= kSrOverflow;
  return flags;
}

inline uint16_t m68kSubCarryOverflow(Console& c, uint32_t s, uint32_t d, uint32_t r) {
  const uint32_t sign = c.m68k.signBit;
  uint16_t flags = 0;
  if (((s & ~d) | (r & ~d) | (s & r)) & sign) flags |= kSrCarry | kSrExtend;
  if (((~s & d & ~r) | (s & ~d & r)) & sign) flags |= kSrOverflow;
  return flags;
}

// d + s (+ X for ADDX) at the current size, setting X N Z V C.
inline uint32_t m68kAdd(Console& c, uint32_t s, uint32_t d, uint32_t extend = 0) {
  const uint32_t r = (d + s + extend) & c.m68k.valueMask;
  m68kSetFlags(c, kM68kFlagsAll, m68kNzFlags(c, r) | m68kAddCarryOverflow(c, s, d, r));
  return r;
}

// d - s (- X for SUBX, NEGX) at the current size, setting X N Z V C.
inline uint32_t m68kSub(Console& c, uint32_t s, uint32_t d, uint32_t extend = 0) {
  const uint32_t r = (d - s - extend) & c.m68k.valueMask;
  m68kSetFlags(c, kM68kFlagsAll, m68kNzFlags(c, r) | m68kSubCarryOverflow(c, s, d, r));
  return r;
}

// The comparisons set N Z V C like a subtraction and keep X.
inline void m68kCompare(Console& c, uint32_t s, uint32_t d) {
  const uint32_t r = (d - s) & c.m68k.valueMask;
  m68kSetFlags(c, kM68kFlagsNzvc, m68kNzFlags(c, r) | (m68kSubCarryOverflow(c, s, d, r) & ~kSrExtend));
}

// ADDX, SUBX, NEGX: Z is only ever cleared, so a multi-word result is zero only if every word is.
inline void m68kKeepZeroSticky(Console& c, uint16_t zeroBefore, uint32_t result) {
  if ((result & c.m68k.valueMask) == 0) m68kSetFlags(c, kSrZero, zeroBefore);
}

// The 16 conditions of Bcc, DBcc and Scc against N Z V C, as one truth table per condition.
constexpr uint16_t m68kConditionMask(uint32_t condition) {
  uint16_t table = 0;
  for (uint32_t flags = 0; flags < 16; ++flags) {
    const bool c = flags & kSrCarry, v = flags & kSrOverflow, z = flags & kSrZero, n = flags & kSrNegative;
    const bool results[16] = {true,   false, !c && !z, c || z, !c, c,      !z,           z,
                              !v,     v,     !n,       n,      n == v, n != v, !z && n == v, z || n != v};
    if (results[condition]) table = static_cast<uint16_t>(table | 1u << flags);
  }
  return table;
}

inline bool m68kCondition(Console& c, uint32_t condition) {
  static constexpr uint16_t kTables[16] = {
      m68kConditionMask(0),  m68kConditionMask(1),  m68kConditionMask(2),  m68kConditionMask(3),
      m68kConditionMask(4),  m68kConditionMask(5),  m68kConditionMask(6),  m68kConditionMask(7),
      m68kConditionMask(8),  m68kConditionMask(9),  m68kConditionMask(10), m68kConditionMask(11),
      m68kConditionMask(12), m68kConditionMask(13), m68kConditionMask(14), m68kConditionMask(15)};
  return (kTables[condition & 15] >> (c.m68k.sr & 15) & 1) != 0;
}

// ---- Status register, stack and exceptions --------------------------------------------------------

inline bool m68kIsSupervisor(Console& c) { return (c.m68k.sr & kSrSupervisor) != 0; }

// Every SR write goes through here: a change of S swaps A7 with the other stack pointer.
void m68kSetSr(Console& c, uint16_t value);

inline void m68kSetCcr(Console& c, uint32_t value) {
  c.m68k.sr = static_cast<uint16_t>((c.m68k.sr & 0xFF00) | (value & kM68kFlagsAll));
}

inline uint32_t& m68kStackPointer(Console& c) { return c.m68k.regs[15]; }

inline void m68kPushLong(Console& c, uint32_t value) {
  m68kStackPointer(c) -= 4;
  m68kWriteLong(c, m68kStackPointer(c), value);
}

inline uint32_t m68kPopLong(Console& c) {
  const uint32_t value = m68kReadLong(c, m68kStackPointer(c));
  m68kStackPointer(c) += 4;
  return value;
}

inline uint16_t m68kPopWord(Console& c) {
  const uint16_t value = m68kReadWord(c, m68kStackPointer(c));
  m68kStackPointer(c) += 2;
  return value;
}

// A privileged instruction in user mode: the exception stacks the instruction's own address
// (only its opcode has been fetched). Costs 1.
uint32_t m68kPrivilegeViolation(Console& c);
