#include "console/m68k/m68k.h"

#include "console/m68k/cpu.h"
#include "console/vdp/vdp.h"
#include "vyr/memory/memory.h"

M68kState m68kCpu;

namespace {

constexpr int8_t kNoInterrupt = -1;
constexpr int8_t kHorizontalLevel = 4;
constexpr int8_t kVerticalLevel = 6;
constexpr uint32_t kHorizontalVector = 0x70;
constexpr uint32_t kVerticalVector = 0x78;
constexpr uint32_t kPrivilegeVector = 0x20;

uint32_t InterruptMask() { return m68kCpu.sr >> 8 & 7; }

void AcceptInterrupt(uint32_t vector, uint32_t level) {
  m68kTakeException(vector);
  m68kCpu.sr = static_cast<uint16_t>((m68kCpu.sr & ~kSrInterruptMask) | level << 8);
  m68kCpu.pendingLevel = kNoInterrupt;
}

// A pending vertical interrupt that the VDP does not enable stays pending, and keeps a horizontal
// one from being taken until it is.
void CheckInterrupts() {
  if (InterruptMask() >= kVerticalLevel) return;
  if (m68kCpu.pendingLevel == kVerticalLevel) {
    if ((vdpRegister(1) & 0x20) != 0) AcceptInterrupt(kVerticalVector, kVerticalLevel);
  } else if (m68kCpu.pendingLevel == kHorizontalLevel && InterruptMask() < kHorizontalLevel &&
             (vdpRegister(0) & 0x10) != 0) {
    AcceptInterrupt(kHorizontalVector, kHorizontalLevel);
  }
}

}  // namespace

void m68kReset() {
  vyr::memory::MemSet(m68kCpu.regs, 0, sizeof m68kCpu.regs);
  m68kCpu.sr = kSrSupervisor | kSrInterruptMask;
  m68kCpu.regs[15] = m68kReadLong(0);
  m68kCpu.pc = m68kReadLong(4);
}

uint32_t m68kStep() {
  M68kState& cpu = m68kCpu;
  if (cpu.pendingLevel != kNoInterrupt) CheckInterrupts();
  const uint16_t opcode = m68kReadWord(cpu.pc);
  cpu.pc += 2;
  cpu.opcode = opcode;
  const M68kDecodeEntry& entry = m68kDecodeTable[opcode];
  vyr::memory::MemCopy(cpu.fields, entry.fields, sizeof cpu.fields);
  return entry.handler();
}

void m68kRequestInterrupt(int32_t level) {
  if (level > m68kCpu.pendingLevel) m68kCpu.pendingLevel = static_cast<int8_t>(level);
}

void m68kTakeException(uint32_t vectorAddress) {
  const uint16_t oldSr = m68kCpu.sr;
  m68kSetSr(oldSr | kSrSupervisor);
  m68kPushLong(m68kCpu.pc);
  m68kStackPointer() -= 2;
  m68kWriteWord(m68kStackPointer(), oldSr);
  m68kCpu.pc = m68kReadLong(vectorAddress);
}

void m68kSetSr(uint16_t value) {
  value &= kM68kSrImplemented;
  if ((value ^ m68kCpu.sr) & kSrSupervisor) {
    uint32_t& a7 = m68kStackPointer();
    if ((value & kSrSupervisor) != 0) {
      m68kCpu.savedUsp = a7;
      a7 = m68kCpu.savedSsp;
    } else {
      m68kCpu.savedSsp = a7;
      a7 = m68kCpu.savedUsp;
    }
  }
  m68kCpu.sr = value;
}

uint32_t m68kPrivilegeViolation() {
  m68kCpu.pc -= 2;
  m68kTakeException(kPrivilegeVector);
  return 1;
}
