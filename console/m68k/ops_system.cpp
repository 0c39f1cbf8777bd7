// System control, the stack frame instructions and the opcodes that decode to nothing.
#include "console/m68k/cpu.h"
#include "console/m68k/handlers.h"

namespace {

constexpr uint32_t kIllegalVector = 0x10;
constexpr uint32_t kTrapvVector = 0x1C;
constexpr uint32_t kTrapVectors = 0x80;

}  // namespace

// The CPU does not wait for an interrupt: execution goes on with the next instruction.
uint32_t m68kOpStop() {
  if (!m68kIsSupervisor()) return m68kPrivilegeViolation();
  m68kSetSr(m68kFetch());
  return 1;
}

uint32_t m68kOpMoveToSr() {
  if (!m68kIsSupervisor()) return m68kPrivilegeViolation();
  m68kUseSize(kM68kWord);
  M68kOperand source;
  m68kAddress(source, m68kCpu.fields[0], kPredecrementOther);
  m68kSetSr(static_cast<uint16_t>(m68kRead(source)));
  return 1;
}

uint32_t m68kOpAndiToSr() {
  if (!m68kIsSupervisor()) return m68kPrivilegeViolation();
  m68kSetSr(m68kCpu.sr & m68kFetch());
  return 1;
}

uint32_t m68kOpOriToSr() {
  if (!m68kIsSupervisor()) return m68kPrivilegeViolation();
  m68kSetSr(m68kCpu.sr | m68kFetch());
  return 1;
}

uint32_t m68kOpEoriToSr() {
  if (!m68kIsSupervisor()) return m68kPrivilegeViolation();
  m68kSetSr(m68kCpu.sr ^ m68kFetch());
  return 1;
}

uint32_t m68kOpAndiToCcr() {
  m68kSetCcr(m68kCpu.sr & m68kFetch());
  return 1;
}

uint32_t m68kOpOriToCcr() {
  m68kSetCcr(m68kCpu.sr | m68kFetch());
  return 1;
}

uint32_t m68kOpEoriToCcr() {
  m68kSetCcr(m68kCpu.sr ^ m68kFetch());
  return 1;
}

uint32_t m68kOpMoveToCcr() {
  m68kUseSize(kM68kWord);
  M68kOperand source;
  m68kAddress(source, m68kCpu.fields[0], kPredecrementOther);
  m68kSetCcr(m68kRead(source));
  return 1;
}

// Not privileged on this CPU. The destination is read before it is written.
uint32_t m68kOpMoveFromSr() {
  m68kUseSize(kM68kWord);
  M68kOperand destination;
  m68kAddress(destination, m68kCpu.fields[0], kPredecrementOther);
  m68kRead(destination);
  m68kWrite(destination, m68kCpu.sr);
  return 1;
}

// Both words come off the supervisor stack before the new SR can switch stacks.
uint32_t m68kOpRte() {
  if (!m68kIsSupervisor()) return m68kPrivilegeViolation();
  const uint16_t sr = m68kPopWord();
  m68kCpu.pc = m68kPopLong();
  m68kSetSr(sr);
  return 1;
}

uint32_t m68kOpRtr() {
  m68kSetCcr(m68kPopWord());
  m68kCpu.pc = m68kPopLong();
  return 1;
}

uint32_t m68kOpRts() {
  m68kCpu.pc = m68kPopLong();
  return 7;
}

// Field 0 is the direction (1: USP to An), field 1 the register.
uint32_t m68kOpMoveUsp() {
  if (!m68kIsSupervisor()) return m68kPrivilegeViolation();
  uint32_t& an = m68kCpu.a(m68kCpu.fields[1]);
  if (m68kCpu.fields[0] != 0) {
    an = m68kCpu.savedUsp;
  } else {
    m68kCpu.savedUsp = an;
  }
  return 1;
}

uint32_t m68kOpReset() {
  if (!m68kIsSupervisor()) return m68kPrivilegeViolation();
  return 1;
}

uint32_t m68kOpTrapv() {
  if ((m68kCpu.sr & kSrOverflow) != 0) m68kTakeException(kTrapvVector);
  return 1;
}

uint32_t m68kOpTrap() {
  m68kTakeException(kTrapVectors + 4 * m68kCpu.fields[0]);
  return 1;
}

uint32_t m68kOpNop() { return 1; }

uint32_t m68kOpLink() {
  uint32_t& an = m68kCpu.a(m68kCpu.fields[0]);
  const uint32_t displacement = m68kSignExtendWord(m68kFetch());
  m68kPushLong(an);
  an = m68kStackPointer();
  m68kStackPointer() += displacement;
  return 1;
}

uint32_t m68kOpUnlk() {
  m68kStackPointer() = m68kCpu.a(m68kCpu.fields[0]);
  const uint32_t saved = m68kPopLong();
  m68kCpu.a(m68kCpu.fields[0]) = saved;
  return 1;
}

uint32_t m68kOpPea() {
  m68kUseSize(kM68kLong);
  M68kOperand target;
  m68kAddress(target, m68kCpu.fields[0], kPredecrementOther);
  m68kPushLong(target.address);
  return 1;
}

// Line A and line F opcodes are left to software that never uses them: no exception.
uint32_t m68kOpUnassignedLine() { return 1; }

// An opcode no form produces: the 68000's illegal-instruction exception, stacking the opcode's
// own address, so a stray jump into data ends in the game's handler instead of running on.
uint32_t m68kOpIllegal() {
  m68kCpu.pc -= 2;
  m68kTakeException(kIllegalVector);
  return 1;
}
