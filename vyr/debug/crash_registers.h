#pragma once

#include <sys/ucontext.h>
#include <sys/user.h>

#include <array>
#include <cstddef>
#include <cstdint>

#if !defined(__x86_64__)
#error "Crash reports know the registers of x86-64 only; add this processor's to crash_registers.*"
#endif

namespace vyr::debug {

// The general registers of one thread, as a crash report shows them.
struct Registers {
  enum Index : size_t {
    kRax, kRbx, kRcx, kRdx, kRsi, kRdi, kRbp, kRsp,
    kR8, kR9, kR10, kR11, kR12, kR13, kR14, kR15,
    kRip, kEflags, kCount
  };
  static constexpr std::array<const char*, kCount> kNames = {
      "rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rbp", "rsp", "r8",  "r9",
      "r10", "r11", "r12", "r13", "r14", "r15", "rip", "eflags"};

  std::array<uint64_t, kCount> values{};

  uint64_t ProgramCounter() const { return values[kRip]; }
  uint64_t StackPointer() const { return values[kRsp]; }
};

// From what the kernel saved for a signal handler.
Registers RegistersFromSignal(const greg_t (&registers)[NGREG]);
// From a stopped thread, through ptrace.
Registers RegistersFromTrace(const user_regs_struct& registers);

// The registers in the numbering of the processor's DWARF rules, which the unwinder starts from:
// rax, rdx, rcx, rbx, rsi, rdi, rbp, rsp, r8 to r15, then the return address column (rip).
std::array<uint64_t, 17> DwarfRegisters(const Registers& registers);

}  // namespace vyr::debug
