#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "console/console.h"
#include "tests/audio/sound_frame.h"

namespace {

// One emulated frame of the sound thread's chip and mixer clocks (no Z80), as heard, each full
// block handed to a host that takes it.
void BM_SoundFrameTicks(benchmark::State& state) {
  ConsoleHost host;
  host.audio = [](void* context, const uint8_t* bytes, uint32_t count) {
    benchmark::DoNotOptimize(*static_cast<uint32_t*>(context) += bytes[count - 1]);
  };
  uint32_t taken = 0;
  host.context = &taken;
  const std::vector<uint8_t> blank(0x200, 0);
  const std::unique_ptr<Console> console = consoleCreate(blank.data(), 0x200, host);
  audio_test::SoundFrameClock clock;
  for (auto _ : state) clock.RunFrame(*console, true);
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoundFrameTicks)->Unit(benchmark::kMicrosecond);

}  // namespace
