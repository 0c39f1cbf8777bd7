/*
 * Builds the text of a crash report from a traced process and the record its signal handler sent.
 * Report reads the process's mappings and the listed thread names once, at construction, and takes
 * the crashed thread's registers from the record. Compose then appends its sections to text_ in a
 * fixed order. The log, the value table and the name table of the crashed process are copied out
 * through process reads at the addresses the record carries. A null address or a failed read
 * leaves out that section, and an empty maps_ stands for knowing nothing of the mappings.
 */
#include "vyr/debug/crash_report.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

#include "vyr/debug/crash_signals.h"
#include "vyr/debug/process_maps.h"
#include "vyr/debug/stack_unwinder.h"

namespace vyr::debug {

namespace {

// A stack deeper than both (a runaway recursion) shows where it ends and where it began.
constexpr size_t kInnermostFrames = 48;
constexpr size_t kOutermostFrames = 16;
constexpr size_t kLoggedLines = 30;
// Longest text read from the crashed process for a label, a thread name or a value's name, passed
// to every ReadText here.
constexpr size_t kMaxTextLength = 128;
// A fault this close below (or just above) the stack pointer is a push or a call that found no
// stack left.
constexpr uint64_t kStackOverflowReach = 64 * 1024;
// With rsp at 0x70000000, faults from 0x6fff0000 (rsp - 64 KiB) up to 0x70001000 (rsp + 4 KiB)
// count, and only when that address is inaccessible.
constexpr uint64_t kStackOverflowSlack = 4096;
constexpr uint64_t kCodeBytesAround = 16;
constexpr uint64_t kStackBytesShown = 256;
constexpr uint64_t kFaultBytesAround = 32;

// The value is zero-padded to the given number of hex digits; digits 1 pads nothing, so offsets
// print short, as in "0x1f".
std::string Hex(uint64_t value, int digits = 16) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*" PRIx64, digits, value);
  return text;
}

class Report {
 public:
  // ReadListedNames uses process_ and record_, which are declared, and so initialised, before
  // listedNames_; reordering the members would have it read them uninitialised.
  Report(const TracedProcess& process, const CrashRecord& record)
      : process_(process),
        record_(record),
        crashRegisters_(RegistersFromSignal(record.registers)),
        maps_(ParseMaps(ReadProcFile(process.Pid(), "maps"))),
        unwinder_(process),
        listedNames_(ReadListedNames()) {}

  std::string Compose() {
    Heading();
    Signal();
    Values();
    LoggedLines();
    Threads();
    MemoryAroundCrash();
    Modules();
    return text_;
  }

 private:
  void Line(const std::string& line = {}) { text_ += line + "\n"; }

  void Heading() {
    // The helper is the crashed program's own file started again.
    const std::string executable = ReadLink("/proc/self/exe");
    // Without a '/', rfind gives npos and npos + 1 is 0, so the whole string is kept; a failed
    // readlink shows "?".
    Line("Crash report of " + executable.substr(executable.rfind('/') + 1) + " " + FARROWDELL_VERSION);
    Line("executable: " + executable);
    const std::string buildId = OwnBuildId();
    Line("build id: " + (buildId.empty() ? std::string("none") : buildId));
    const time_t seconds = static_cast<time_t>(record_.secondsSinceEpoch);
    tm utc{};
    gmtime_r(&seconds, &utc);
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S UTC", &utc);
    Line(std::string("time: ") + time);
    Line("process: " + std::to_string(process_.Pid()));
    Line();
  }

  static std::string ReadLink(const char* path) {
    char target[4096];
    // Readlink does not terminate its result, so the length it returns bounds the string; an error
    // or an empty target gives "?".
    const ssize_t length = readlink(path, target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : "?";
  }

  void Signal() {
    Line(std::string("signal: ") + DescribeSignal(record_.signal) + ", " +
         DescribeSignalCode(record_.signal, record_.code));
    if (IsFault(record_.code)) {
      Line("fault address: " + Hex(record_.faultAddress) + ", " +
           (maps_.empty() ? "what is mapped there is not known" : DescribeAddress(maps_, record_.faultAddress)));
      if (LooksLikeStackOverflow()) {
        Line("the fault lies at the crashed thread's stack pointer (rsp " + Hex(crashRegisters_.StackPointer()) +
             ") where no stack is left: a stack overflow");
      }
    } else if (record_.senderPid != 0 && record_.senderPid != process_.Pid()) {
      Line("sent by process " + std::to_string(record_.senderPid));
    }
    Line("crashed thread: " + std::to_string(record_.threadId) + " \"" + ThreadName(record_.threadId) + "\"");
    Line();
  }

  bool LooksLikeStackOverflow() const {
    const uint64_t sp = crashRegisters_.StackPointer();
    const uint64_t fault = record_.faultAddress;
    return record_.signal == SIGSEGV && fault + kStackOverflowReach >= sp && fault <= sp + kStackOverflowSlack &&
           !maps_.empty() && IsInaccessible(maps_, fault);
  }

  // A thread of ours by its whole name, any other by the system's.
  std::string ThreadName(pid_t id) const {
    // Listed names come first because the system keeps only a short, truncated name for each
    // thread.
    if (const auto listed = listedNames_.find(id); listed != listedNames_.end()) return listed->second;
    for (const TracedProcess::Thread& thread : process_.Threads()) {
      if (thread.id == id) return thread.name;
    }
    return "?";
  }

  std::map<pid_t, std::string> ReadListedNames() const {
    std::map<pid_t, std::string> names;
    auto table = std::make_unique<ThreadNameTable>();
    // The whole table is copied from the crashed process into a heap buffer. Slots whose id is not
    // positive are skipped, and a name read as "?" is dropped, so ThreadName falls back to the
    // system's.
    if (record_.threadNames == nullptr || !process_.Read(reinterpret_cast<uint64_t>(record_.threadNames), *table)) {
      return names;
    }
    for (const ThreadNameTable::Entry& entry : table->entries) {
      const pid_t id = entry.id.load();
      if (id <= 0) continue;
      const std::string name = process_.ReadText(reinterpret_cast<uint64_t>(entry.name), kMaxTextLength);
      if (name != "?") names[id] = name;
    }
    return names;
  }

  void Values() {
    auto table = std::make_unique<CrashValueTable>();
    if (record_.values == nullptr || !process_.Read(reinterpret_cast<uint64_t>(record_.values), *table)) return;
    // The count is read from the crashed process; capping it at kCapacity keeps the loop inside
    // values however it looks.
    const uint32_t count = std::min(table->count.load(), CrashValueTable::kCapacity);
    if (count == 0) return;
    Line("state (read once every thread had stopped):");
    for (uint32_t i = 0; i < count; ++i) Line("  " + ValueLine(table->values[i]));
    Line();
  }

  std::string ValueLine(const CrashValue& value) const {
    const std::string label = process_.ReadText(reinterpret_cast<uint64_t>(value.label), kMaxTextLength);
    uint64_t number = 0;  // the value's bytes in the host's order, little-endian on this processor
    // Values wider than 8 bytes are not shown. A narrower one fills the low bytes of number.
    if (value.size > sizeof number || !process_.Read(reinterpret_cast<uint64_t>(value.address), &number, value.size)) {
      return label + ": not readable";
    }
    // A 4-byte value of 255 shown as Hex gives 0x000000ff; as a decimal it gives 255.
    std::string shown = value.format == CrashValueFormat::Hex ? Hex(number, static_cast<int>(2 * value.size))
                                                               : std::to_string(number);
    const char* name = nullptr;
    // With a number of 3 and a nameCount of 5, the pointer names[3] is read from the process, and
    // its text follows in parentheses.
    if (number < value.nameCount && process_.Read(reinterpret_cast<uint64_t>(value.names + number), name) &&
        name != nullptr) {
      shown += " (" + process_.ReadText(reinterpret_cast<uint64_t>(name), kMaxTextLength) + ")";
    }
    return label + ": " + shown;
  }

  void LoggedLines() {
    auto log = std::make_unique<RecentLog>();
    if (record_.log == nullptr || !process_.Read(reinterpret_cast<uint64_t>(record_.log), *log)) return;
    // The section is written even with no lines, then as "(0)".
    const std::vector<std::string> lines = LastLines(*log, kLoggedLines);
    Line("last lines logged (" + std::to_string(lines.size()) + "):");
    for (const std::string& line : lines) Line("  " + line);
    Line();
  }

  void Threads() {
    // The crashed thread first; the others in the order of their ids.
    std::vector<const TracedProcess::Thread*> threads;
    for (const TracedProcess::Thread& thread : process_.Threads()) threads.push_back(&thread);
    TracedProcess::Thread unlisted;
    unlisted.id = record_.threadId;
    unlisted.name = "?";
    unlisted.problem = "not found among the process's threads";
    if (std::none_of(threads.begin(), threads.end(),
                     [this](const TracedProcess::Thread* thread) { return thread->id == record_.threadId; })) {
      threads.push_back(&unlisted);
    }
    // The stable partition moves the crashed thread to the front and leaves the others in the
    // order Threads() gave them.
    std::stable_partition(threads.begin(), threads.end(),
                          [this](const TracedProcess::Thread* thread) { return thread->id == record_.threadId; });
    Line("threads: " + std::to_string(threads.size()));
    for (const TracedProcess::Thread* thread : threads) Thread(*thread);
  }

  void Thread(const TracedProcess::Thread& thread) {
    const bool crashed = thread.id == record_.threadId;
    Line();
    Line("thread " + std::to_string(thread.id) + " \"" + ThreadName(thread.id) + "\"" +
         (crashed ? " (crashed)" : ""));
    if (!thread.problem.empty()) Line("  " + thread.problem);
    // The crashed thread stands in its signal handler now; its registers at the fault are the
    // ones the kernel saved for the handler, which the record carries even when the helper may
    // not trace the process.
    if (!thread.stopped && !crashed) return;
    const Registers& registers = crashed ? crashRegisters_ : thread.registers;
    // 18 registers at four to a line give lines of 4, 4, 4, 4 and 2.
    for (size_t i = 0; i < Registers::kCount; i += 4) {
      std::string line = " ";
      for (size_t k = i; k < std::min<size_t>(i + 4, Registers::kCount); ++k) {
        char field[40];
        std::snprintf(field, sizeof field, " %6s %s", Registers::kNames[k], Hex(registers.values[k]).c_str());
        line += field;
      }
      Line(line);
    }
    const StackUnwinder::Stack stack = unwinder_.Unwind(thread.id, registers, kInnermostFrames, kOutermostFrames);
    size_t index = 0;
    for (const StackFrame& frame : stack.innermost) Line(FrameLine(index++, frame));
    if (stack.omitted > 0) Line("  ... " + std::to_string(stack.omitted) + " frames not shown");
    // Numbering goes on past the gap: after 48 shown frames and 36 omitted, the outermost start at
    // #84.
    index += stack.omitted;
    for (const StackFrame& frame : stack.outermost) Line(FrameLine(index++, frame));
    if (!stack.complete) Line("  ... deeper frames not walked");
  }

  static std::string FrameLine(size_t index, const StackFrame& frame) {
    char number[24];
    std::snprintf(number, sizeof number, "#%-3zu", index);
    std::string line = std::string("  ") + number + " " + Hex(frame.address);
    if (!frame.module.empty()) line += " " + frame.module + "+" + Hex(frame.moduleOffset, 1);
    if (!frame.function.empty()) line += " " + frame.function + "+" + Hex(frame.functionOffset, 1);
    if (!frame.file.empty()) line += " at " + frame.file + ":" + std::to_string(frame.line);
    return line;
  }

  void MemoryAroundCrash() {
    const uint64_t pc = crashRegisters_.ProgramCounter();
    Line();
    Line("code around the crashed thread's rip " + Hex(pc) + ":");
    // With rip at 0x401234 this dumps 32 bytes from 0x401224, in two lines that need not be
    // 16-aligned.
    Dump(pc - kCodeBytesAround, 2 * kCodeBytesAround);
    Line("stack of the crashed thread from rsp " + Hex(crashRegisters_.StackPointer()) + ":");
    Dump(crashRegisters_.StackPointer(), kStackBytesShown);
    // A fault at memory that is there (a write to read-only data, a misaligned access) shows it.
    if (IsFault(record_.code) && !maps_.empty() && !IsInaccessible(maps_, record_.faultAddress)) {
      Line("memory around the fault address " + Hex(record_.faultAddress) + ":");
      // A fault at 0x1238 rounds down to 0x1230 and starts 32 bytes lower, at 0x1210. Its 80 bytes
      // make five lines, with the fault's line in the middle.
      Dump((record_.faultAddress & ~uint64_t{15}) - kFaultBytesAround, 2 * kFaultBytesAround + 16);
    }
    Line();
  }

  // Lines that cannot be read are said once for each run of them.
  void Dump(uint64_t address, uint64_t size) {
    bool readable = true;
    for (uint64_t line = address; line < address + size; line += 16) {
      uint8_t bytes[16];
      std::string text = "  " + Hex(line) + ":";
      // If the first 4 of the 16 lines of a 256-byte stack dump cannot be read, one "not readable"
      // line is written, then the 12 readable lines.
      if (!process_.Read(line, bytes, sizeof bytes)) {
        if (readable) Line(text + " not readable");
        readable = false;
        continue;
      }
      readable = true;
      for (const uint8_t byte : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", byte);
        text += hex;
      }
      Line(text);
    }
  }

  void Modules() {
    std::vector<LoadedModule> modules = unwinder_.Modules();
    // Sorting by start address lists the modules as they lie in the address space, whatever order
    // the unwinder gave.
    std::sort(modules.begin(), modules.end(),
              [](const LoadedModule& a, const LoadedModule& b) { return a.start < b.start; });
    Line("modules: " + std::to_string(modules.size()));
    for (const LoadedModule& module : modules) {
      Line("  " + Hex(module.start) + "-" + Hex(module.end) + " " + module.path +
           (module.buildId.empty() ? "" : " build id " + module.buildId));
    }
  }

  // These are references: the Report must not outlive the caller's process and record, which holds
  // for the temporary made in ComposeCrashReport.
  const TracedProcess& process_;
  const CrashRecord& record_;
  Registers crashRegisters_;
  std::vector<Mapping> maps_;
  StackUnwinder unwinder_;
  std::map<pid_t, std::string> listedNames_;
  std::string text_;
};

}  // namespace

std::string ComposeCrashReport(const TracedProcess& process, const CrashRecord& record) {
  return Report(process, record).Compose();
}

}  // namespace vyr::debug
