/*
 * Runs the CPU one instruction per m68kStep: a pending interrupt is checked first, then the opcode
 * at pc is fetched, its decoded fields are copied into the CPU state and its handler's cycle count
 * is returned. Interrupt requests hold the highest level until the VDP and the status register's
 * mask admit it. Exceptions enter supervisor mode through m68kSetSr, which swaps the stack
 * pointers whenever the S bit changes.
 */
#include "console/m68k/m68k.h"

#include <cstring>

#include "console/console.h"
#include "console/m68k/cpu.h"

namespace {

constexpr int8_t kNoInterrupt = -1;
constexpr int8_t kHorizontalLevel = 4;
constexpr int8_t kVerticalLevel = 6;
constexpr uint32_t kHorizontalVector = 0x70;
constexpr uint32_t kVerticalVector = 0x78;
constexpr uint32_t kPrivilegeVector = 0x20;

uint32_t InterruptMask(Console& c) { return c.m68k.sr >> 8 & 7; }

void AcceptInterrupt(Console& c, uint32_t vector, uint32_t level) {
  m68kTakeException(c, vector);
  // Raising the mask to the accepted level blocks further interrupts at that level until SR is
  // changed again.
  c.m68k.sr = static_cast<uint16_t>((c.m68k.sr & ~kSrInterruptMask) | level << 8);
  c.m68k.pendingLevel = kNoInterrupt;
}

// A pending vertical interrupt that the VDP does not enable stays pending, and keeps a horizontal
// one from being taken until it is.
void CheckInterrupts(Console& c) {
  // A mask of 6 or 7 blocks both levels.
  if (InterruptMask(c) >= kVerticalLevel) return;
  if (c.m68k.pendingLevel == kVerticalLevel) {
    if ((vdpRegister(c, 1) & 0x20) != 0) AcceptInterrupt(c, kVerticalVector, kVerticalLevel);
  } else if (c.m68k.pendingLevel == kHorizontalLevel && InterruptMask(c) < kHorizontalLevel &&
             (vdpRegister(c, 0) & 0x10) != 0) {
    AcceptInterrupt(c, kHorizontalVector, kHorizontalLevel);
  }
}

}  // namespace

void m68kReset(Console& c) {
  std::memset(c.m68k.regs, 0, sizeof c.m68k.regs);
  c.m68k.sr = kSrSupervisor | kSrInterruptMask;
  c.m68k.regs[15] = m68kReadLong(c, 0);
  c.m68k.pc = m68kReadLong(c, 4);
}

uint32_t m68kStep(Console& c) {
  M68kState& cpu = c.m68k;
  if (cpu.pendingLevel != kNoInterrupt) CheckInterrupts(c);
  const uint16_t opcode = m68kReadWord(c, cpu.pc);
  cpu.pc += 2;
  cpu.opcode = opcode;
  const M68kDecodeEntry& entry = c.m68kDecode[opcode];
  // Handlers read their operands from cpu.fields, not from the entry.
  std::memcpy(cpu.fields, entry.fields, sizeof cpu.fields);
  return entry.handler(c);
}

void m68kRequestInterrupt(Console& c, int32_t level) {
  // Only a higher level replaces the held one, so a level 4 request while 6 is pending is dropped.
  if (level > c.m68k.pendingLevel) c.m68k.pendingLevel = static_cast<int8_t>(level);
}

void m68kTakeException(Console& c, uint32_t vectorAddress) {
  const uint16_t oldSr = c.m68k.sr;
  // Entering supervisor mode first makes both pushes land on the supervisor stack, with the old SR
  // stored below the PC.
  m68kSetSr(c, oldSr | kSrSupervisor);
  m68kPushLong(c, c.m68k.pc);
  m68kStackPointer(c) -= 2;
  m68kWriteWord(c, m68kStackPointer(c), oldSr);
  c.m68k.pc = m68kReadLong(c, vectorAddress);
}

void m68kSetSr(Console& c, uint16_t value) {
  value &= kM68kSrImplemented;
  // The stack pointers are exchanged only when the S bit actually changes.
  if ((value ^ c.m68k.sr) & kSrSupervisor) {
    uint32_t& a7 = m68kStackPointer(c);
    if ((value & kSrSupervisor) != 0) {
      c.m68k.savedUsp = a7;
      a7 = c.m68k.savedSsp;
    } else {
      c.m68k.savedSsp = a7;
      a7 = c.m68k.savedUsp;
    }
  }
  c.m68k.sr = value;
}

uint32_t m68kPrivilegeViolation(Console& c) {
  // This steps back over the opcode that m68kStep already skipped, so the stacked pc addresses the
  // privileged instruction.
  c.m68k.pc -= 2;
  m68kTakeException(c, kPrivilegeVector);
  return 1;
}
