// The 68000 stepping a mix of game-like code from work RAM: a block copy, arithmetic with a
// multiply, a counted loop with a conditional branch, and a subroutine call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "console/console.h"

namespace {

constexpr uint32_t kProgram = 0xFF0000;

// start: lea $FF8000,a0 / lea $FFA000,a1 / moveq #63,d0
// copy:  move.l (a0)+,(a1)+ / dbf d0,copy
//        moveq #0,d1 / moveq #100,d2
// arith: add.w d2,d1 / move.w d1,d4 / mulu.w #3,d4 / add.l d4,d3 / bsr mix
//        subq.w #1,d2 / bne.s arith / bra.s start
// mix:   lsl.l #2,d3 / eor.l d1,d3 / rts
constexpr uint16_t kCode[] = {
    0x41F9, 0x00FF, 0x8000, 0x43F9, 0x00FF, 0xA000, 0x703F, 0x22D8, 0x51C8, 0xFFFC, 0x7200, 0x7464, 0xD242,
    0x3801, 0xC8FC, 0x0003, 0xD684, 0x6100, 0x0008, 0x5342, 0x66EE, 0x60D4, 0xE58B, 0xB383, 0x4E75,
};

void M68kMixFromWorkRam(benchmark::State& state) {
  static std::vector<uint8_t> image(0x10000, 0);
  const std::unique_ptr<Console> console = consoleCreate(image.data(), static_cast<uint32_t>(image.size()));
  for (uint32_t i = 0; i < std::size(kCode); ++i) m68kWriteWord(*console, kProgram + 2 * i, kCode[i]);
  M68kState& cpu = console->m68k;
  cpu = M68kState{};
  cpu.sr = kSrSupervisor | kSrInterruptMask;
  cpu.a(7) = 0xFFFE00;
  cpu.pc = kProgram;

  constexpr uint32_t kStepsPerIteration = 10000;
  uint64_t cycles = 0;
  for (auto _ : state) {
    for (uint32_t i = 0; i < kStepsPerIteration; ++i) cycles += m68kStep(*console);
  }
  benchmark::DoNotOptimize(cycles);
  if (cpu.pc < kProgram || cpu.pc >= kProgram + sizeof kCode) state.SkipWithError("the program left its loop");
  state.counters["instructions/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kStepsPerIteration, benchmark::Counter::kIsRate);
  state.counters["core cycles/s"] = benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
}
BENCHMARK(M68kMixFromWorkRam);

}  // namespace
