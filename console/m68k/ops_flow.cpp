// Branches, jumps, subroutine calls and Scc.
#include "console/m68k/cpu.h"
#include "console/m68k/handlers.h"

namespace {

// The target of BRA, BSR and Bcc: the low byte of the opcode when it is not 0, else the word
// that follows; both count from the address just after the opcode.
uint32_t BranchTarget(Console& c, uint32_t displacement8) {
  const uint32_t base = c.m68k.pc;
  if (displacement8 != 0) return base + m68kSignExtendByte(displacement8);
  return base + m68kSignExtendWord(m68kFetch(c));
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

uint32_t JumpTarget(Console& c, uint32_t& cost) {
  m68kUseSize(c, kM68kLong);
  const uint32_t ea = c.m68k.fields[0];
  M68kOperand target;
  cost += m68kAddress(c, target, ea, kPredecrementOther) + JumpExtraCost(ea);
  return target.address;
}

}  // namespace

uint32_t m68kOpBra(Console& c) {
  c.m68k.pc = BranchTarget(c, c.m68k.fields[0]);
  return 5;
}

uint32_t m68kOpBsr(Console& c) {
  const uint32_t target = BranchTarget(c, c.m68k.fields[0]);
  m68kPushLong(c, c.m68k.pc);
  c.m68k.pc = target;
  return 9;
}

// Not taken, an 8-bit displacement costs more than a word one.
uint32_t m68kOpBcc(Console& c) {
  const uint32_t displacement8 = c.m68k.fields[1];
  if (m68kCondition(c, c.m68k.fields[0])) {
    c.m68k.pc = BranchTarget(c, displacement8);
    return 6;
  }
  if (displacement8 != 0) return 8;
  c.m68k.pc += 2;
  return 6;
}

// Only the counter's low word counts down; the loop ends when it passes below zero.
uint32_t m68kOpDbcc(Console& c) {
  const uint32_t base = c.m68k.pc;
  const uint32_t displacement = m68kSignExtendWord(m68kFetch(c));
  if (m68kCondition(c, c.m68k.fields[0])) return 5;
  uint32_t& counter = c.m68k.d(c.m68k.fields[1]);
  const uint32_t low = (counter - 1) & 0xFFFF;
  counter = (counter & 0xFFFF0000) | low;
  if (low == 0xFFFF) return 6;
  c.m68k.pc = base + displacement;
  return 5;
}

uint32_t m68kOpJmp(Console& c) {
  uint32_t cost = 2;
  c.m68k.pc = JumpTarget(c, cost);
  return cost;
}

uint32_t m68kOpJsr(Console& c) {
  uint32_t cost = 6;
  const uint32_t target = JumpTarget(c, cost);
  m68kPushLong(c, c.m68k.pc);
  c.m68k.pc = target;
  return cost;
}

// The destination is read before it is written.
uint32_t m68kOpScc(Console& c) {
  m68kUseSize(c, kM68kByte);
  M68kOperand destination;
  m68kAddress(c, destination, c.m68k.fields[1], kPredecrementOther);
  m68kRead(c, destination);
  m68kWrite(c, destination, m68kCondition(c, c.m68k.fields[0]) ? 0xFF : 0x00);
  return 1;
}
