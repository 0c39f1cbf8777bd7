#include "vyr/debug/stack_unwinder.h"

#include <cxxabi.h>
#include <elfutils/libdwelf.h>
#include <elfutils/libdwfl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>

namespace vyr::debug {

namespace {

char* debugInfoPath = nullptr;  // the library's default places

const Dwfl_Callbacks kModuleCallbacks = {
    .find_elf = dwfl_linux_proc_find_elf,
    .find_debuginfo = dwfl_standard_find_debuginfo,
    .section_address = nullptr,
    .debuginfo_path = &debugInfoPath,
};

std::string Demangled(const char* name) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                              &std::free);
  return status == 0 && demangled ? demangled.get() : name;
}

std::string BaseName(const char* path) {
  const char* slash = path ? std::strrchr(path, '/') : nullptr;
  return slash ? slash + 1 : (path ? path : "");
}

std::string HexBytes(const unsigned char* bytes, ssize_t length) {
  std::string hex;
  for (ssize_t i = 0; i < length; ++i) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    hex += digits;
  }
  return hex;
}

// A file named relative to the folder it was compiled in (as a compiler cache makes them) is
// shown from there, so that the frames of one build name their files the same way. A module
// built with its folders mapped away (a distribution's) names them as it was given.
std::string SourcePath(const char* file, const char* compiledIn) {
  const std::filesystem::path path(file);
  if (path.is_absolute() || compiledIn == nullptr || compiledIn[0] != '/') return file;
  return (std::filesystem::path(compiledIn) / path).lexically_normal().string();
}

std::string BuildIdOf(Dwfl_Module* module) {
  const unsigned char* bits = nullptr;
  GElf_Addr address = 0;
  return HexBytes(bits, dwfl_module_build_id(module, &bits, &address));
}

}  // namespace

// The unwinder asks for the thread, its first registers and stack memory through these; the
// process is already stopped, so they only look things up.
struct UnwinderCallbacks {
  static pid_t NextThread(Dwfl*, void*, void**) { return 0; }

  static bool GetThread(Dwfl*, pid_t thread, void* self, void** threadArgument) {
    *threadArgument = self;
    return static_cast<StackUnwinder*>(self)->thread_ == thread;
  }

  static bool ReadMemory(Dwfl*, Dwarf_Addr address, Dwarf_Word* result, void* self) {
    return static_cast<StackUnwinder*>(self)->process_.Read(address, *result);
  }

  static bool SetInitialRegisters(Dwfl_Thread* thread, void* self) {
    const std::array<uint64_t, 17> registers = DwarfRegisters(static_cast<StackUnwinder*>(self)->start_);
    return dwfl_thread_state_registers(thread, 0, registers.size(), registers.data());
  }

  static constexpr Dwfl_Thread_Callbacks kTable = {
      .next_thread = NextThread,
      .get_thread = GetThread,
      .memory_read = ReadMemory,
      .set_initial_registers = SetInitialRegisters,
      .detach = nullptr,
      .thread_detach = nullptr,
  };
};

StackUnwinder::StackUnwinder(const TracedProcess& process) : process_(process) {
  dwfl_ = dwfl_begin(&kModuleCallbacks);
  if (dwfl_ == nullptr) return;
  dwfl_report_begin(dwfl_);
  dwfl_linux_proc_report(dwfl_, process.Pid());
  dwfl_report_end(dwfl_, nullptr, nullptr);
  dwfl_attach_state(dwfl_, nullptr, process.Pid(), &UnwinderCallbacks::kTable, this);
}

StackUnwinder::~StackUnwinder() {
  if (dwfl_ != nullptr) dwfl_end(dwfl_);
}

namespace {

struct Walk {
  struct Address {
    uint64_t address;
    bool exact;  // the instruction itself, not a return address after a call
  };
  std::vector<Address> innermost;
  std::deque<Address> outermost;
  size_t innermostLimit;
  size_t outermostLimit;
  size_t walked = 0;
};

int OnFrame(Dwfl_Frame* frame, void* argument) {
  auto& walk = *static_cast<Walk*>(argument);
  Dwarf_Addr address = 0;
  bool exact = false;
  if (!dwfl_frame_pc(frame, &address, &exact)) return DWARF_CB_ABORT;
  if (walk.innermost.size() < walk.innermostLimit) {
    walk.innermost.push_back({address, exact});
  } else {
    walk.outermost.push_back({address, exact});
    if (walk.outermost.size() > walk.outermostLimit) walk.outermost.pop_front();
  }
  return ++walk.walked == StackUnwinder::kMaxWalked ? DWARF_CB_ABORT : DWARF_CB_OK;
}

}  // namespace

StackUnwinder::Stack StackUnwinder::Unwind(pid_t thread, const Registers& registers, size_t innermost,
                                           size_t outermost) {
  Walk walk{{}, {}, innermost, outermost};
  if (dwfl_ != nullptr) {
    thread_ = thread;
    start_ = registers;
    dwfl_getthread_frames(dwfl_, thread, OnFrame, &walk);
  }
  Stack stack;
  stack.omitted = walk.walked - walk.innermost.size() - walk.outermost.size();
  stack.complete = walk.walked < kMaxWalked;
  // Without a single frame from the unwinder, the registers still say where the thread stood.
  if (walk.innermost.empty()) walk.innermost.push_back({registers.ProgramCounter(), true});
  for (const Walk::Address& at : walk.innermost) stack.innermost.push_back(Describe(at.address, !at.exact));
  for (const Walk::Address& at : walk.outermost) stack.outermost.push_back(Describe(at.address, !at.exact));
  return stack;
}

// A return address points after its call, maybe past the end of the calling function, so it is
// looked up one byte earlier: the call itself.
StackFrame StackUnwinder::Describe(uint64_t address, bool returnAddress) {
  StackFrame frame;
  frame.address = address;
  const Dwarf_Addr lookup = returnAddress ? address - 1 : address;
  Dwfl_Module* module = dwfl_ != nullptr ? dwfl_addrmodule(dwfl_, lookup) : nullptr;
  if (module == nullptr) return frame;
  Dwarf_Addr start = 0;
  frame.module = BaseName(dwfl_module_info(module, nullptr, &start, nullptr, nullptr, nullptr, nullptr, nullptr));
  frame.moduleOffset = address - start;
  GElf_Off offset = 0;
  GElf_Sym symbol;
  if (const char* name = dwfl_module_addrinfo(module, lookup, &offset, &symbol, nullptr, nullptr, nullptr)) {
    frame.function = Demangled(name);
    frame.functionOffset = offset + (address - lookup);
  }
  if (Dwfl_Line* line = dwfl_module_getsrc(module, lookup)) {
    int number = 0;
    if (const char* file = dwfl_lineinfo(line, nullptr, &number, nullptr, nullptr, nullptr)) {
      frame.file = SourcePath(file, dwfl_line_comp_dir(line));
      frame.line = number;
    }
  }
  return frame;
}

namespace {

int OnModule(Dwfl_Module* module, void**, const char* name, Dwarf_Addr start, void* argument) {
  // A module's file is opened only once something asks: its build id is read from there.
  Dwarf_Addr bias = 0;
  dwfl_module_getelf(module, &bias);
  Dwarf_Addr end = 0;
  dwfl_module_info(module, nullptr, nullptr, &end, nullptr, nullptr, nullptr, nullptr);
  static_cast<std::vector<LoadedModule>*>(argument)->push_back({name ? name : "", start, end, BuildIdOf(module)});
  return DWARF_CB_OK;
}

}  // namespace

std::vector<LoadedModule> StackUnwinder::Modules() const {
  std::vector<LoadedModule> modules;
  if (dwfl_ != nullptr) dwfl_getmodules(dwfl_, OnModule, &modules, 0);
  return modules;
}

std::string OwnBuildId() {
  const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  elf_version(EV_CURRENT);
  Elf* elf = elf_begin(fd, ELF_C_READ_MMAP, nullptr);
  const void* bits = nullptr;
  const ssize_t length = elf != nullptr ? dwelf_elf_gnu_build_id(elf, &bits) : 0;
  std::string hex = HexBytes(static_cast<const unsigned char*>(bits), length);
  if (elf != nullptr) elf_end(elf);
  close(fd);
  return hex;
}

}  // namespace vyr::debug
