// zex [--steps N] [--expect TEXT] PROGRAM.COM
// Runs a CP/M program on our Z80 over a flat 64 KiB memory, one clock per z80Step as the console
// steps it: the program is loaded at 0x0100 and started there; CALL 5 reaches a minimal BDOS
// (C = 2 prints the character in E, C = 9 the string at DE up to '$'); a jump to 0x0000, the
// warm boot, ends the run. Nothing raises an interrupt, so a HALT ends it too, as a failure.
// Prints the program's output; exits 0 only when the run reached its warm boot within the step
// limit, printed something, holds no "ERROR" and holds the expected text (its completion line).
// Exit status 1 for a run that fails, 2 for a bad command line or program file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "console/z80/z80.h"

namespace {

constexpr uint16_t kLoadAddress = 0x0100;
constexpr uint16_t kBdosEntry = 0x0005;
constexpr uint16_t kStackTop = 0xFE00;  // the word at 0x0006, from which programs take their stack

uint8_t memory[0x10000];
std::string output;

uint8_t FlatRead(void*, uint16_t address) { return memory[address]; }
void FlatWrite(void*, uint16_t address, uint8_t value) { memory[address] = value; }

// The Z80 on its own, wired to the flat memory.
Z80State z80{Z80Memory{FlatRead, FlatWrite}};

void Print(char c) {
  std::putchar(c);
  output.push_back(c);
}

void Bdos() {
  const uint8_t function = z80.main[kZ80C];
  if (function == 2) {
    Print(static_cast<char>(z80.main[kZ80E]));
  } else if (function == 9) {
    uint16_t address = static_cast<uint16_t>(z80.main[kZ80D] << 8 | z80.main[kZ80E]);
    for (uint32_t n = 0; n < 0x10000 && memory[address] != '$'; ++n) Print(static_cast<char>(memory[address++]));
  } else {
    std::fprintf(stderr, "zex: BDOS function %u is not provided; ignored\n", function);
  }
  std::fflush(stdout);
}

bool LoadProgram(const char* path) {
  const auto fail = [path](const char* reason) {
    std::fprintf(stderr, "zex: cannot load %s: %s\n", path, reason);
    return false;
  };
  const int file = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file < 0) return fail(std::strerror(errno));
  struct stat status;
  const bool known = fstat(file, &status) == 0;
  const int error = errno;
  if (!known || !S_ISREG(status.st_mode)) {
    close(file);
    return fail(!known ? std::strerror(error) : S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file");
  }
  // The transient area runs from the load address up to the stack.
  constexpr size_t kRoom = kStackTop - kLoadAddress;
  size_t length = 0;
  for (ssize_t got = 1; got > 0 && length <= kRoom; length += static_cast<size_t>(got)) {
    got = read(file, memory + kLoadAddress + length, kRoom + 1 - length);
    if (got < 0) {
      const int error = errno;
      close(file);
      return fail(std::strerror(error));
    }
    if (got == 0) break;
  }
  close(file);
  if (length == 0) return fail("the file is empty");
  if (length > kRoom) return fail("too large for the transient area");
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: zex [--steps N] [--expect TEXT] PROGRAM.COM\n");
  return 2;
}

bool ParseSteps(std::string_view text, uint64_t& steps) {
  const char* end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, steps);
  return failure == std::errc() && stop == end && steps > 0;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t stepLimit = 0;  // 0: none
  const char* expected = nullptr;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--steps" && i + 1 < argc) {
      if (!ParseSteps(argv[++i], stepLimit)) {
        std::fprintf(stderr, "zex: --steps needs a whole number of at least 1, not '%s'\n", argv[i]);
        return Usage();
      }
    } else if (argument == "--expect" && i + 1 < argc && argv[i + 1][0] != '\0') {
      expected = argv[++i];
    } else if (argument.starts_with("-") || path != nullptr) {
      return Usage();
    } else {
      path = argv[i];
    }
  }
  if (path == nullptr) return Usage();
  if (!LoadProgram(path)) return 2;

  memory[kBdosEntry] = 0xC9;  // RET: the BDOS returns to its caller once the call is served
  memory[kBdosEntry + 1] = static_cast<uint8_t>(kStackTop);
  memory[kBdosEntry + 2] = static_cast<uint8_t>(kStackTop >> 8);
  z80.sp = kStackTop;
  z80.pc = kLoadAddress;
  z80.stopped.store(0);

  // A program that returns instead of jumping to 0 also ends in the warm boot.
  memory[--z80.sp] = 0;
  memory[--z80.sp] = 0;

  bool ended = false;
  bool halted = false;
  uint64_t steps = 0;
  for (; stepLimit == 0 || steps < stepLimit; ++steps) {
    if (z80.prefixStage == 0 && z80.wait == 0) {
      if (z80.pc == 0) {
        ended = true;
        break;
      }
      if (z80.pc == kBdosEntry) Bdos();
      // Once a pending EI has taken effect: nothing will ever wake the CPU.
      halted = z80.stopped.load() != 0 && z80.eiDelay == 0;
      if (halted) break;
    }
    z80Step(z80);
  }
  std::fflush(stdout);
  if (halted) {
    // PC has moved past the HALT.
    std::fprintf(stderr, "\nzex: the program halted at 0x%04X %s\n", static_cast<uint16_t>(z80.pc - 1),
                 z80.iff1 == 0 ? "with interrupts off" : "and nothing here raises an interrupt");
    return 1;
  }
  if (!ended) {
    std::fprintf(stderr, "\nzex: no warm boot within %llu steps\n", static_cast<unsigned long long>(steps));
    return 1;
  }
  if (output.empty()) {
    std::fprintf(stderr, "zex: the program printed nothing\n");
    return 1;
  }
  if (expected != nullptr && output.find(expected) == std::string::npos) {
    std::fprintf(stderr, "\nzex: the output does not hold '%s'\n", expected);
    return 1;
  }
  return output.find("ERROR") == std::string::npos ? 0 : 1;
}
