#include <benchmark/benchmark.h>

#include <initializer_list>

#include "console/sound/psg.h"

namespace {

// Three tones and white noise running, all audible.
constexpr std::initializer_list<uint8_t> kBusySetup = {0x85, 0x10, 0xA7, 0x03, 0xCF, 0x3F,
                                                       0xE4, 0x90, 0xB2, 0xD4, 0xF1};

// The console's PSG as the sound thread drives it about 224,000 times an emulated second: one
// locked update, then the output.
void BM_PsgUpdateConsole(benchmark::State& state) {
  ConsolePsg psg;
  for (uint8_t byte : kBusySetup) psgWrite(psg, byte);
  for (auto _ : state) {
    psgUpdate(psg);
    benchmark::DoNotOptimize(psgOutput(psg));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PsgUpdateConsole);

// The update's own work on a state, without the lock.
void BM_PsgUpdateState(benchmark::State& state) {
  Psg psg;
  for (uint8_t byte : kBusySetup) psgWrite(psg, byte);
  for (auto _ : state) {
    psgUpdate(psg);
    benchmark::DoNotOptimize(psg);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PsgUpdateState);

}  // namespace
