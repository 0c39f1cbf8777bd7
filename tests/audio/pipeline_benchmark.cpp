#include <benchmark/benchmark.h>

#include "console/sound/audio.h"
#include "tests/audio/sound_frame.h"
#include "tests/audio/test_stream.h"

namespace {

// One emulated frame of the sound thread's chip and mixer clocks (no Z80), as heard.
void BM_SoundFrameTicks(benchmark::State& state) {
  static const bool built = [] {
    audio_test::UseDummyDriver();
    audioInit();
    return true;
  }();
  (void)built;
  ensurePlaying();  // the device drains the queue, so blocks keep being submitted
  audio_test::SoundFrameClock clock;
  for (auto _ : state) clock.RunFrame(true);
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoundFrameTicks)->Unit(benchmark::kMicrosecond);

}  // namespace
