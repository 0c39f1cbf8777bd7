#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/z80/z80.h"

// The Z80 on any instruction stream over any memory: every step returns, with no crash and no
// sanitizer report. The input's first bytes are the registers and how often an interrupt is
// requested; the rest fills the 64 KiB of memory, repeated as often as it takes.
namespace {

constexpr uint32_t kMemorySize = 0x10000;
constexpr uint32_t kSteps = 20000;  // clock periods: a few thousand instructions

uint8_t memory[kMemorySize];

uint8_t Read(void*, uint16_t address) { return memory[address]; }
void Write(void*, uint16_t address, uint8_t value) { memory[address] = value; }

// The Z80 on its own, wired to the memory.
Z80State z80{Z80Memory{Read, Write}};

struct Start {
  uint8_t main[8];
  uint8_t alternate[8];
  uint16_t pc;
  uint16_t sp;
  uint16_t ix;
  uint16_t iy;
  uint16_t ir;
  uint8_t iff;
  uint8_t interruptMode;
  uint16_t interruptEvery;  // steps between interrupt requests; 0: none
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Start start{};
  const size_t head = std::min(size, sizeof start);
  std::memcpy(&start, data, head);
  data += head;
  size -= head;
  for (uint32_t i = 0; i < kMemorySize; ++i) memory[i] = size == 0 ? 0 : data[i % size];

  std::memcpy(z80.main, start.main, sizeof z80.main);
  std::memcpy(z80.alternate, start.alternate, sizeof z80.alternate);
  z80.pc = start.pc;
  z80.sp = start.sp;
  z80.ix = start.ix;
  z80.iy = start.iy;
  z80.ir = start.ir;
  z80.iff1 = start.iff & 1;
  z80.iff2 = start.iff >> 1 & 1;
  z80.interruptMode = start.interruptMode % 3;
  z80.prefixStage = 0;
  z80.wait = 0;
  z80.eiDelay = 0;
  z80.stopped.store(0);
  z80.resetRequest.store(0);
  z80.interruptLine.store(-1);
  for (uint32_t step = 1; step <= kSteps; ++step) {
    if (start.interruptEvery != 0 && step % start.interruptEvery == 0) z80RequestInterrupt(z80, 0);
    z80Step(z80);
  }
  return 0;
}
