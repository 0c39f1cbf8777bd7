#include <benchmark/benchmark.h>

#include <memory>

#include "console/sound/fm_chip.h"

namespace {

constexpr uint32_t kSampleRate = 44100;

void write(FmChip* chip, int part, uint8_t address, uint8_t data) {
  fmWritePort(chip, nullptr, static_cast<uint8_t>(part * 2), address);
  fmWritePort(chip, nullptr, static_cast<uint8_t>(part * 2 + 1), data);
}

// Six channels sounding in algorithm 4 with feedback, the LFO on and every channel sensitive to
// it, so that amplitude modulation applies and phase modulation recalculates the increments.
std::unique_ptr<FmChip> busyChip() {
  std::unique_ptr<FmChip> chip(QV_YM2612_create(7670453, kSampleRate));
  FmChip* c = chip.get();
  write(c, 0, 0x22, 0x0B);
  for (int channel = 0; channel < 6; ++channel) {
    const int part = channel / 3;
    const auto offset = static_cast<uint8_t>(channel % 3);
    write(c, part, 0xB0 + offset, 0x3C);  // feedback 7, algorithm 4
    write(c, part, 0xB4 + offset, 0xF7);  // both sides, AMS 3, PMS 7
    for (int slot = 0; slot < 4; ++slot) {
      const auto reg = static_cast<uint8_t>(offset + 4 * slot);
      write(c, part, 0x30 + reg, static_cast<uint8_t>(0x11 * (slot + 1)));
      write(c, part, 0x40 + reg, static_cast<uint8_t>(slot * 6));
      write(c, part, 0x50 + reg, 0x5A);
      write(c, part, 0x60 + reg, 0x88);
      write(c, part, 0x70 + reg, 0x04);
      write(c, part, 0x80 + reg, 0x46);
    }
    write(c, part, 0xA4 + offset, static_cast<uint8_t>(0x20 | channel));
    write(c, part, 0xA0 + offset, 0x69);
    write(c, 0, 0x28, static_cast<uint8_t>(0xF0 | (part << 2) | (channel % 3)));
  }
  return chip;
}

// One second of output, one sample per call as the sound thread asks for it.
void BM_FmOneSecond(benchmark::State& state) {
  std::unique_ptr<FmChip> chip = busyChip();
  int16_t left = 0, right = 0;
  int16_t* sides[2] = {&left, &right};
  for (auto _ : state) {
    for (uint32_t i = 0; i < kSampleRate; ++i) {
      QV_YM2612_generateOutput(chip.get(), 1, sides);
      benchmark::DoNotOptimize(left);
      benchmark::DoNotOptimize(right);
    }
  }
  state.SetItemsProcessed(state.iterations() * kSampleRate);
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FmOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
