#pragma once

// What the instruction handlers share: the CPU instance, operand sizes, effective addresses,
// flags, the stack and the exception paths.
#include <cstdint>

#include "console/bus/bus.h"
#include "console/m68k/m68k.h"

extern M68kDecodeEntry m68kDecodeTable[0x10000];

// ---- Operand size -----------------------------------------------------------------------------

struct M68kSize {
  uint32_t bytes, valueMask, signBit, keepMask;
};
constexpr M68kSize kM68kByte{1, 0xFF, 0x80, 0xFFFFFF00};
constexpr M68kSize kM68kWord{2, 0xFFFF, 0x8000, 0xFFFF0000};
constexpr M68kSize kM68kLong{4, 0xFFFFFFFF, 0x80000000, 0};

inline void m68kUseSize(const M68kSize& size) {
  m68kCpu.size = size.bytes;
  m68kCpu.valueMask = size.valueMask;
  m68kCpu.signBit = size.signBit;
  m68kCpu.keepMask = size.keepMask;
}

// The three size encodings of the opcodes: the standard field (0 byte, 1 word, 2 long), the
// one-bit field of MOVEM, EXT, CMPA, ADDA and SUBA (0 word, 1 long) and MOVE's (1 byte, 3 word,
// 2 long). Decoding admits only the listed codes.
inline void m68kSetSize(uint32_t field) {
  static constexpr M68kSize kSizes[4] = {kM68kByte, kM68kWord, kM68kLong, kM68kLong};
  m68kUseSize(kSizes[field & 3]);
}
inline void m68kSetSizeOneBit(uint32_t field) { m68kUseSize((field & 1) != 0 ? kM68kLong : kM68kWord); }
inline void m68kSetMoveSize(uint32_t field) {
  static constexpr M68kSize kSizes[4] = {kM68kByte, kM68kByte, kM68kLong, kM68kWord};
  m68kUseSize(kSizes[field & 3]);
}

inline bool m68kIsLong() { return m68kCpu.size == 4; }
// L of the cost formulas.
inline uint32_t m68kLongCost() { return m68kIsLong() ? 1 : 0; }

inline uint32_t m68kSignExtendByte(uint32_t value) { return static_cast<uint32_t>(static_cast<int8_t>(value)); }
inline uint32_t m68kSignExtendWord(uint32_t value) { return static_cast<uint32_t>(static_cast<int16_t>(value)); }

// ---- Instruction stream ------------------------------------------------------------------------

inline uint16_t m68kFetch() {
  const uint16_t word = m68kReadWord(m68kCpu.pc);
  m68kCpu.pc += 2;
  return word;
}

inline uint32_t m68kFetchLong() {
  const uint32_t high = m68kFetch();
  return high << 16 | m68kFetch();
}

// An immediate operand of the current size: a byte is the low byte of its word. Costs R(#).
inline uint32_t m68kFetchImmediate(uint32_t& cost) {
  if (m68kIsLong()) {
    cost += 4;
    return m68kFetchLong();
  }
  cost += 2;
  return m68kFetch() & m68kCpu.valueMask;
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
inline uint32_t m68kAddressStep(uint32_t reg) { return reg == 7 && m68kCpu.size == 1 ? 2 : m68kCpu.size; }

// Brief extension word: index register (bit 15 address/data, bits 14-12 number), whole when bit 11
// is set else its sign-extended low word, plus the sign-extended low byte.
inline uint32_t m68kIndexedAddress(uint32_t base) {
  const uint16_t extension = m68kFetch();
  uint32_t index = m68kCpu.regs[extension >> 12];
  if ((extension & 0x0800) == 0) index = m68kSignExtendWord(index);
  return base + index + m68kSignExtendByte(extension);
}

// Computes the operand of a 6-bit effective-address field (mode in bits 5-3) and returns its
// addressing cost.
inline uint32_t m68kAddress(M68kOperand& operand, uint32_t ea, uint32_t predecrementCost) {
  M68kState& cpu = m68kCpu;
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
      an += m68kAddressStep(reg);
      return 1;
    case kModePredecrement:
      an -= m68kAddressStep(reg);
      operand.address = an;
      return predecrementCost;
    case kModeDisplacement:
      operand.address = an + m68kSignExtendWord(m68kFetch());
      return 2;
    case kModeIndexed:
      operand.address = m68kIndexedAddress(an);
      return 3;
    default:
      break;
  }
  const uint32_t base = cpu.pc;
  switch (reg) {
    case kRegAbsoluteWord:
      operand.address = m68kSignExtendWord(m68kFetch());
      return 2;
    case kRegAbsoluteLong:
      operand.address = m68kFetchLong();
      return 4;
    case kRegPcDisplacement:
      operand.address = base + m68kSignExtendWord(m68kFetch());
      return 2;
    case kRegPcIndexed:
      operand.address = m68kIndexedAddress(base);
      return 3;
    default:  // #imm: the data in the instruction stream, a byte in the low half of its word
      operand.address = base + (cpu.size == 1 ? 1 : 0);
      cpu.pc += cpu.size == 4 ? 4 : 2;
      return 0;
  }
}

// R and W of the cost formulas: 1 for a register, 2 for a byte or word in memory, 4 for a long.
inline uint32_t m68kAccessCost(const M68kOperand& operand) {
  if (operand.reg != nullptr) return 1;
  return m68kIsLong() ? 4 : 2;
}

inline uint32_t m68kReadMemory(uint32_t address) {
  switch (m68kCpu.size) {
    case 1: return m68kReadByte(address);
    case 2: return m68kReadWord(address);
    default: return m68kReadLong(address);
  }
}

inline void m68kWriteMemory(uint32_t address, uint32_t value) {
  switch (m68kCpu.size) {
    case 1: m68kWriteByte(address, static_cast<uint8_t>(value)); break;
    case 2: m68kWriteWord(address, static_cast<uint16_t>(value)); break;
    default: m68kWriteLong(address, value); break;
  }
}

inline uint32_t m68kRead(const M68kOperand& operand) {
  if (operand.reg != nullptr) return *operand.reg & m68kCpu.valueMask;
  return m68kReadMemory(operand.address);
}

// A register takes only the bits of the operand size.
inline void m68kWrite(const M68kOperand& operand, uint32_t value) {
  if (operand.reg != nullptr) {
    *operand.reg = (*operand.reg & m68kCpu.keepMask) | (value & m68kCpu.valueMask);
  } else {
    m68kWriteMemory(operand.address, value);
  }
}

// ---- Flags ----------------------------------------------------------------------------------------

constexpr uint16_t kM68kFlagsNzvc = kSrNegative | kSrZero | kSrOverflow | kSrCarry;
constexpr uint16_t kM68kFlagsAll = kM68kFlagsNzvc | kSrExtend;
// The bits of SR that exist; the others read as zero.
constexpr uint16_t kM68kSrImplemented = 0xA71F;

inline uint16_t m68kNzFlags(uint32_t result) {
  uint16_t flags = (result & m68kCpu.signBit) != 0 ? kSrNegative : 0;
  if ((result & m68kCpu.valueMask) == 0) flags |= kSrZero;
  return flags;
}

inline void m68kSetFlags(uint16_t changed, uint16_t values) {
  m68kCpu.sr = static_cast<uint16_t>((m68kCpu.sr & ~changed) | values);
}

// N and Z from the result, V and C cleared, X kept.
inline void m68kSetLogicFlags(uint32_t result) { m68kSetFlags(kM68kFlagsNzvc, m68kNzFlags(result)); }

inline uint32_t m68kExtendBit() { return (m68kCpu.sr & kSrExtend) != 0 ? 1 : 0; }

inline uint16_t m68kAddCarryOverflow(uint32_t s, uint32_t d, uint32_t r) {
  const uint32_t sign = m68kCpu.signBit;
  uint16_t flags = 0;
  if (((s & d) | (~r & d) | (s & ~r)) & sign) flags |= kSrCarry | kSrExtend;
  if (((s & d & ~r) | (~s & ~d & r)) & sign) flags |= kSrOverflow;
  return flags;
}

inline uint16_t m68kSubCarryOverflow(uint32_t s, uint32_t d, uint32_t r) {
  const uint32_t sign = m68kCpu.signBit;
  uint16_t flags = 0;
  if (((s & ~d) | (r & ~d) | (s & r)) & sign) flags |= kSrCarry | kSrExtend;
  if (((~s & d & ~r) | (s & ~d & r)) & sign) flags |= kSrOverflow;
  return flags;
}

// d + s (+ X for ADDX) at the current size, setting X N Z V C.
inline uint32_t m68kAdd(uint32_t s, uint32_t d, uint32_t extend = 0) {
  const uint32_t r = (d + s + extend) & m68kCpu.valueMask;
  m68kSetFlags(kM68kFlagsAll, m68kNzFlags(r) | m68kAddCarryOverflow(s, d, r));
  return r;
}

// d - s (- X for SUBX, NEGX) at the current size, setting X N Z V C.
inline uint32_t m68kSub(uint32_t s, uint32_t d, uint32_t extend = 0) {
  const uint32_t r = (d - s - extend) & m68kCpu.valueMask;
  m68kSetFlags(kM68kFlagsAll, m68kNzFlags(r) | m68kSubCarryOverflow(s, d, r));
  return r;
}

// The comparisons set N Z V C like a subtraction and keep X.
inline void m68kCompare(uint32_t s, uint32_t d) {
  const uint32_t r = (d - s) & m68kCpu.valueMask;
  m68kSetFlags(kM68kFlagsNzvc, m68kNzFlags(r) | (m68kSubCarryOverflow(s, d, r) & ~kSrExtend));
}

// ADDX, SUBX, NEGX: Z is only ever cleared, so a multi-word result is zero only if every word is.
inline void m68kKeepZeroSticky(uint16_t zeroBefore, uint32_t result) {
  if ((result & m68kCpu.valueMask) == 0) m68kSetFlags(kSrZero, zeroBefore);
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

inline bool m68kCondition(uint32_t condition) {
  static constexpr uint16_t kTables[16] = {
      m68kConditionMask(0),  m68kConditionMask(1),  m68kConditionMask(2),  m68kConditionMask(3),
      m68kConditionMask(4),  m68kConditionMask(5),  m68kConditionMask(6),  m68kConditionMask(7),
      m68kConditionMask(8),  m68kConditionMask(9),  m68kConditionMask(10), m68kConditionMask(11),
      m68kConditionMask(12), m68kConditionMask(13), m68kConditionMask(14), m68kConditionMask(15)};
  return (kTables[condition & 15] >> (m68kCpu.sr & 15) & 1) != 0;
}

// ---- Status register, stack and exceptions --------------------------------------------------------

inline bool m68kIsSupervisor() { return (m68kCpu.sr & kSrSupervisor) != 0; }

// Every SR write goes through here: a change of S swaps A7 with the other stack pointer.
void m68kSetSr(uint16_t value);

inline void m68kSetCcr(uint32_t value) {
  m68kCpu.sr = static_cast<uint16_t>((m68kCpu.sr & 0xFF00) | (value & kM68kFlagsAll));
}

inline uint32_t& m68kStackPointer() { return m68kCpu.regs[15]; }

inline void m68kPushLong(uint32_t value) {
  m68kStackPointer() -= 4;
  m68kWriteLong(m68kStackPointer(), value);
}

inline uint32_t m68kPopLong() {
  const uint32_t value = m68kReadLong(m68kStackPointer());
  m68kStackPointer() += 4;
  return value;
}

inline uint16_t m68kPopWord() {
  const uint16_t value = m68kReadWord(m68kStackPointer());
  m68kStackPointer() += 2;
  return value;
}

// A privileged instruction in user mode: the exception stacks the instruction's own address
// (only its opcode has been fetched). Costs 1.
uint32_t m68kPrivilegeViolation();
