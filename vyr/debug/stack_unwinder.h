#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vyr/debug/crash_registers.h"
#include "vyr/debug/traced_process.h"

struct Dwfl;

namespace vyr::debug {

// One return address of a stack, with what is known of where it lies.
struct StackFrame {
  uint64_t address = 0;
  std::string module;  // the file's name; empty outside every module
  uint64_t moduleOffset = 0;
  std::string function;  // demangled; empty when no symbol covers it
  uint64_t functionOffset = 0;
  std::string file;  // with line > 0 when the module has line information
  int line = 0;
};

struct LoadedModule {
  std::string path;
  uint64_t start = 0;
  uint64_t end = 0;
  std::string buildId;  // hexadecimal; empty when the file has none
};

// Unwinds the stacks of a stopped process and names what it finds, with elfutils: the rules of
// each module's call frame information and its symbols, from the file itself or from its separate
// debug file, found by build id in the usual places (/usr/lib/debug/.build-id/...).
class StackUnwinder {
 public:
  explicit StackUnwinder(const TracedProcess& process);
  ~StackUnwinder();
  StackUnwinder(const StackUnwinder&) = delete;
  StackUnwinder& operator=(const StackUnwinder&) = delete;

  // The frames of a stopped thread from the given registers, innermost first. A deeper stack (a
  // runaway recursion) keeps its innermost and its outermost frames, where the recursion began;
  // the ones between are counted only. Beyond kMaxWalked frames the walk stops.
  struct Stack {
    std::vector<StackFrame> innermost;
    size_t omitted = 0;  // frames between the two parts
    std::vector<StackFrame> outermost;
    bool complete = true;  // false when the walk stopped before the stack's end
  };
  static constexpr size_t kMaxWalked = 1 << 20;
  Stack Unwind(pid_t thread, const Registers& registers, size_t innermost, size_t outermost);
  std::vector<LoadedModule> Modules() const;

 private:
  StackFrame Describe(uint64_t address, bool returnAddress);

  const TracedProcess& process_;
  Dwfl* dwfl_ = nullptr;
  // The thread being unwound and where it starts, for the unwinder's callbacks.
  pid_t thread_ = 0;
  Registers start_;

  friend struct UnwinderCallbacks;
};

// The build id of the running executable, in hexadecimal; empty when it has none.
std::string OwnBuildId();

}  // namespace vyr::debug
