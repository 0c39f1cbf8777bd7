#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <memory>

#include "console/console.h"

// The 68000 on any instruction stream over any memory: every step returns, with no crash and no
// sanitizer report. The input's first bytes are the registers and an interrupt level; the rest
// fills 64 KiB of memory, repeated as often as it takes, which the whole 24-bit address space
// mirrors, exception vectors included.
namespace {

constexpr uint32_t kMemorySize = 0x10000;
constexpr uint32_t kSteps = 2000;

uint8_t memory[kMemorySize];

uint8_t Read(Console&, uint32_t address, uint32_t, uint32_t) { return memory[address % kMemorySize]; }
void Write(Console&, uint32_t address, uint32_t, uint32_t, uint8_t value) { memory[address % kMemorySize] = value; }
uint16_t ReadWord(Console&, uint32_t address) {
  return static_cast<uint16_t>(memory[address % kMemorySize] << 8 | memory[(address + 1) % kMemorySize]);
}
const uint8_t* NoPointer(Console&, uint32_t) { return nullptr; }

// A console of a blank cartridge whose whole bus is the memory; its 68000 runs alone.
Console& MemoryConsole() {
  static const std::unique_ptr<Console> console = [] {
    static const uint8_t blank[0x200] = {};
    std::unique_ptr<Console> made = consoleCreate(blank, sizeof blank);
    BusTables& tables = made->bus.tables;
    for (uint32_t bank = 0; bank < 256; ++bank) {
      tables.byteRead[bank] = Read;
      tables.byteWrite[bank] = Write;
      tables.wordRead[bank] = ReadWord;
      tables.directPointer[bank] = NoPointer;
      tables.plainRead[bank] = true;
    }
    return made;
  }();
  return *console;
}

struct Start {
  uint32_t regs[16];
  uint32_t pc;
  uint32_t otherStack;
  uint16_t sr;
  uint8_t interruptLevel;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Console& console = MemoryConsole();
  Start start{};
  const size_t head = std::min(size, sizeof start);
  std::memcpy(&start, data, head);
  data += head;
  size -= head;
  for (uint32_t i = 0; i < kMemorySize; ++i) memory[i] = size == 0 ? 0 : data[i % size];

  M68kState& cpu = console.m68k;
  cpu = M68kState{};
  std::memcpy(cpu.regs, start.regs, sizeof cpu.regs);
  cpu.pc = start.pc;
  cpu.sr = start.sr;
  cpu.savedUsp = start.otherStack;
  cpu.savedSsp = start.otherStack;
  if ((start.interruptLevel & 7) != 0) m68kRequestInterrupt(console, start.interruptLevel & 7);
  for (uint32_t step = 0; step < kSteps; ++step) m68kStep(console);
  return 0;
}
