// System control, the stack frame instructions and the opcodes that decode to nothing.
#include "console/m68k/cpu.h"
#include "console/m68k/handlers.h"

namespace {

constexpr uint32_t kIllegalVector = 0x10;
constexpr uint32_t kTrapvVector = 0x1C;
constexpr uint32_t kTrapVectors = 0x80;

}  // namespace

// The CPU does not wait for an interrupt: execution goes on with the next instruction.
uint32_t m68kOpStop(Console& c) {
  if (!m68kIsSupervisor(c)) return m68kPrivilegeViolation(c);
  m68kSetSr(c, m68kFetch(c));
  return 1;
}

uint32_t m68kOpMoveToSr(Console& c) {
  if (!m68kIsSupervisor(c)) return m68kPrivilegeViolation(c);
  m68kUseSize(c, kM68kWord);
  M68kOperand source;
  m68kAddress(c, source, c.m68k.fields[0], kPredecrementOther);
  m68kSetSr(c, static_cast<uint16_t>(m68kRead(c, source)));
  return 1;
}

uint32_t m68kOpAndiToSr(Console& c) {
  if (!m68kIsSupervisor(c)) return m68kPrivilegeViolation(c);
  m68kSetSr(c, c.m68k.sr & m68kFetch(c));
  return 1;
}

uint32_t m68kOpOriToSr(Console& c) {
  if (!m68kIsSupervisor(c)) return m68kPrivilegeViolation(c);
  m68kSetSr(c, c.m68k.sr | m68kFetch(c));
  return 1;
}

uint32_t m68kOpEoriToSr(Console& c) {
  if (!m68kIsSupervisor(c)) return m68kPrivilegeViolation(c);
  m68kSetSr(c, c.m68k.sr ^ m68kFetch(c));
  return 1;
}

uint32_t m68kOpAndiToCcr(Console& c) {
  m68kSetCcr(c, c.m68k.sr & m68kFetch(c));
  return 1;
}

uint32_t m68kOpOriToCcr(Console& c) {
  m68kSetCcr(c, c.m68k.sr | m68kFetch(c));
  return 1;
}

uint32_t m68kOpEoriToCcr(Console& c) {
  m68kSetCcr(c, c.m68k.sr ^ m68kFetch(c));
  return 1;
}

uint32_t m68kOpMoveToCcr(Console& c) {
  m68kUseSize(c, kM68kWord);
  M68kOperand source;
  m68kAddress(c, source, c.m68k.fields[0], kPredecrementOther);
  m68kSetCcr(c, m68kRead(c, source));
  return 1;
}

// Not privileged on this CPU. The destination is read before it is written.
uint32_t m68kOpMoveFromSr(Console& c) {
  m68kUseSize(c, kM68kWord);
  M68kOperand destination;
  m68kAddress(c, destination, c.m68k.fields[0], kPredecrementOther);
  m68kRead(c, destination);
  m68kWrite(c, destination, c.m68k.sr);
  return 1;
}

// Both words come off the supervisor stack before the new SR can switch stacks.
uint32_t m68kOpRte(Console& c) {
  if (!m68kIsSupervisor(c)) return m68kPrivilegeViolation(c);
  const uint16_t sr = m68kPopWord(c);
  c.m68k.pc = m68kPopLong(c);
  m68kSetSr(c, sr);
  return 1;
}

uint32_t m68kOpRtr(Console& c) {
  m68kSetCcr(c, m68kPopWord(c));
  c.m68k.pc = m68kPopLong(c);
  return 1;
}

uint32_t m68kOpRts(Console& c) {
  c.m68k.pc = m68kPopLong(c);
  return 7;
}

// Field 0 is the direction (1: USP to An), field 1 the register.
uint32_t m68kOpMoveUsp(Console& c) {
  if (!m68kIsSupervisor(c)) return m68kPrivilegeViolation(c);
  uint32_t& an = c.m68k.a(c.m68k.fields[1]);
  if (c.m68k.fields[0] != 0) {
    an = c.m68k.savedUsp;
  } else {
    c.m68k.savedUsp = an;
  }
  return 1;
}

uint32_t m68kOpReset(Console& c) {
  if (!m68kIsSupervisor(c)) return m68kPrivilegeViolation(c);
  return 1;
}

uint32_t m68kOpTrapv(Console& c) {
  if ((c.m68k.sr & kSrOverflow) != 0) m68kTakeException(c, kTrapvVector);
  return 1;
}

uint32_t m68kOpTrap(Console& c) {
  m68kTakeException(c, kTrapVectors + 4 * c.m68k.fields[0]);
  return 1;
}

uint32_t m68kOpNop(Console&) { return 1; }

uint32_t m68kOpLink(Console& c) {
  uint32_t& an = c.m68k.a(c.m68k.fields[0]);
  const uint32_t displacement = m68kSignExtendWord(m68kFetch(c));
  m68kPushLong(c, an);
  an = m68kStackPointer(c);
  m68kStackPointer(c) += displacement;
  return 1;
}

uint32_t m68kOpUnlk(Console& c) {
  m68kStackPointer(c) = c.m68k.a(c.m68k.fields[0]);
  const uint32_t saved = m68kPopLong(c);
  c.m68k.a(c.m68k.fields[0]) = saved;
  return 1;
}

uint32_t m68kOpPea(Console& c) {
  m68kUseSize(c, kM68kLong);
  M68kOperand target;
  m68kAddress(c, target, c.m68k.fields[0], kPredecrementOther);
  m68kPushLong(c, target.address);
  return 1;
}

// Line A and line F opcodes are left to software that never uses them: no exception.
uint32_t m68kOpUnassignedLine(Console&) { return 1; }

// An opcode no form produces: the 68000's illegal-instruction exception, stacking the opcode's
// own address, so a stray jump into data ends in the game's handler instead of running on.
uint32_t m68kOpIllegal(Console& c) {
  c.m68k.pc -= 2;
  m68kTakeException(c, kIllegalVector);
  return 1;
}
