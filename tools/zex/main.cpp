// zex [--steps N] PROGRAM.COM
// Runs a CP/M program on our Z80 over a flat 64 KiB memory, one clock per z80Step as the console
// steps it: the program is loaded at 0x0100 and started there; CALL 5 reaches a minimal BDOS
// (C = 2 prints the character in E, C = 9 the string at DE up to '$'); a jump to 0x0000, the
// warm boot, ends the run. Prints the program's output; exits 0 only when the run ended within the
// step limit and the output holds no "ERROR".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/z80/z80.h"

namespace {

constexpr uint16_t kLoadAddress = 0x0100;
constexpr uint16_t kBdosEntry = 0x0005;
constexpr uint16_t kStackTop = 0xFE00;  // the word at 0x0006, from which programs take their stack

uint8_t memory[0x10000];
std::string output;

uint8_t FlatRead(uint16_t address) { return memory[address]; }
void FlatWrite(uint16_t address, uint8_t value) { memory[address] = value; }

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
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "zex: cannot open %s\n", path);
    return false;
  }
  // The transient area runs from the load address up to the stack.
  constexpr size_t kRoom = kStackTop - kLoadAddress;
  const size_t length = std::fread(memory + kLoadAddress, 1, kRoom + 1, file);
  std::fclose(file);
  if (length == 0 || length > kRoom) {
    std::fprintf(stderr, "zex: %s is %s\n", path, length == 0 ? "empty" : "too large for the transient area");
    return false;
  }
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: zex [--steps N] PROGRAM.COM\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t stepLimit = 0;  // 0: none
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--steps") == 0 && i + 1 < argc) {
      char* end = nullptr;
      stepLimit = std::strtoull(argv[++i], &end, 10);
      if (*end != '\0' || stepLimit == 0) return Usage();
    } else if (argv[i][0] == '-' || path != nullptr) {
      return Usage();
    } else {
      path = argv[i];
    }
  }
  if (path == nullptr) return Usage();
  if (!LoadProgram(path)) return 2;

  z80Init();
  z80SetMemory({FlatRead, FlatWrite});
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
  uint64_t steps = 0;
  for (; stepLimit == 0 || steps < stepLimit; ++steps) {
    if (z80.prefixStage == 0 && z80.wait == 0) {
      if (z80.pc == 0) {
        ended = true;
        break;
      }
      if (z80.pc == kBdosEntry) Bdos();
    }
    z80Step();
  }
  std::fflush(stdout);
  if (!ended) {
    std::fprintf(stderr, "\nzex: no warm boot within %llu steps\n", static_cast<unsigned long long>(steps));
    return 1;
  }
  return output.find("ERROR") == std::string::npos ? 0 : 1;
}
