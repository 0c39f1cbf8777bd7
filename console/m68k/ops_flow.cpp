// Branches, jumps, subroutine calls and Scc.
#include "console/m68k/cpu.h"
#include "console/m68k/handlers.h"

namespace {

// The target of BRA, BSR and Bcc: the low byte of the opcode when it is not 0, else the word
// that follows; both count from the address just after the opcode.
uint32_t BranchTarget(uint32_t displacement8) {
  const uint32_t base = m68kCpu.pc;
  if (displacement8 != 0) return base + m68kSignExtendByte(displacement8);
  return base + m68kSignExtendWord(m68kFetch());
}

// JMP and JSR pay for how the target is formed on top of its addressing cost.
uint32_t JumpExtraCost(uint32_t ea) {
  switch (m68kEaMode(ea)) {
    case kModeIndirect:
    case kModeIndexed:
      return 2;
    case kModeDisplacement:
      return 1;
    default:
      break;
  }
  switch (m68kEaRegister(ea)) {
    case kRegAbsoluteLong: return 0;
    case kRegPcIndexed: return 2;
    default: return 1;  // abs.W, d16(PC)
  }
}

uint32_t JumpTarget(uint32_t& cost) {
  m68kUseSize(kM68kLong);
  const uint32_t ea = m68kCpu.fields[0];
  M68kOperand target;
  cost += m68kAddress(target, ea, kPredecrementOther) + JumpExtraCost(ea);
  return target.address;
}

}  // namespace

uint32_t m68kOpBra() {
  m68kCpu.pc = BranchTarget(m68kCpu.fields[0]);
  return 5;
}

uint32_t m68kOpBsr() {
  const uint32_t target = BranchTarget(m68kCpu.fields[0]);
  m68kPushLong(m68kCpu.pc);
  m68kCpu.pc = target;
  return 9;
}

// Not taken, an 8-bit displacement costs more than a word one.
uint32_t m68kOpBcc() {
  const uint32_t displacement8 = m68kCpu.fields[1];
  if (m68kCondition(m68kCpu.fields[0])) {
    m68kCpu.pc = BranchTarget(displacement8);
    return 6;
  }
  if (displacement8 != 0) return 8;
  m68kCpu.pc += 2;
  return 6;
}

// Only the counter's low word counts down; the loop ends when it passes below zero.
uint32_t m68kOpDbcc() {
  const uint32_t base = m68kCpu.pc;
  const uint32_t displacement = m68kSignExtendWord(m68kFetch());
  if (m68kCondition(m68kCpu.fields[0])) return 5;
  uint32_t& counter = m68kCpu.d(m68kCpu.fields[1]);
  const uint32_t low = (counter - 1) & 0xFFFF;
  counter = (counter & 0xFFFF0000) | low;
  if (low == 0xFFFF) return 6;
  m68kCpu.pc = base + displacement;
  return 5;
}

uint32_t m68kOpJmp() {
  uint32_t cost = 2;
  m68kCpu.pc = JumpTarget(cost);
  return cost;
}

uint32_t m68kOpJsr() {
  uint32_t cost = 6;
  const uint32_t target = JumpTarget(cost);
  m68kPushLong(m68kCpu.pc);
  m68kCpu.pc = target;
  return cost;
}

// The destination is read before it is written.
uint32_t m68kOpScc() {
  m68kUseSize(kM68kByte);
  M68kOperand destination;
  m68kAddress(destination, m68kCpu.fields[1], kPredecrementOther);
  m68kRead(destination);
  m68kWrite(destination, m68kCondition(m68kCpu.fields[0]) ? 0xFF : 0x00);
  return 1;
}
