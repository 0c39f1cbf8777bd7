/*
 * Converts a thread's general registers into one Registers layout in Index order, whether they
 * come from the kernel's signal context or from ptrace, and reorders that layout into the 17 DWARF
 * register numbers, where rdx comes before rcx and rbx.
 */
#include "vyr/debug/crash_registers.h"

namespace vyr::debug {

Registers RegistersFromSignal(const greg_t (&r)[NGREG]) {
  auto at = [&r](int index) { return static_cast<uint64_t>(r[index]); };
  return {{at(REG_RAX), at(REG_RBX), at(REG_RCX), at(REG_RDX), at(REG_RSI), at(REG_RDI), at(REG_RBP),
           at(REG_RSP), at(REG_R8), at(REG_R9), at(REG_R10), at(REG_R11), at(REG_R12), at(REG_R13),
           at(REG_R14), at(REG_R15), at(REG_RIP), at(REG_EFL)}};
}

Registers RegistersFromTrace(const user_regs_struct& r) {
  return {{r.rax, r.rbx, r.rcx, r.rdx, r.rsi, r.rdi, r.rbp, r.rsp, r.r8, r.r9, r.r10, r.r11, r.r12, r.r13, r.r14,
           r.r15, r.rip, r.eflags}};
}

// Eflags has no place among the 17 DWARF columns and is left out, while rip fills the last one.
std::array<uint64_t, 17> DwarfRegisters(const Registers& registers) {
  constexpr Registers::Index kDwarfOrder[17] = {
      Registers::kRax, Registers::kRdx, Registers::kRcx, Registers::kRbx, Registers::kRsi, Registers::kRdi,
      Registers::kRbp, Registers::kRsp, Registers::kR8,  Registers::kR9,  Registers::kR10, Registers::kR11,
      Registers::kR12, Registers::kR13, Registers::kR14, Registers::kR15, Registers::kRip};
  std::array<uint64_t, 17> dwarf{};
  for (size_t i = 0; i < dwarf.size(); ++i) dwarf[i] = registers.values[kDwarfOrder[i]];
  return dwarf;
}

}  // namespace vyr::debug
