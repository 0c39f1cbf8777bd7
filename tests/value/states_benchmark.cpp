// What saved states, rewind and run-ahead cost on the game in mid-level: a state saved to its
// slot file and loaded back (the program's whole path, file included), a rewind step (the step
// back, the load, the frame that shows it) and a frame with two frames looked ahead, against a
// plain frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/snapshot.h"
#include "game/state_slots.h"
#include "host/console_timeline.h"
#include "tests/io/test_files.h"
#include "tests/value/played_console.h"

namespace {

using value_test::PlayedConsole;

void SaveStateToSlot(benchmark::State& state) {
  PlayedConsole played("level1");
  played.PlayFrames(600);
  test_files::TempFolder folder;
  const StateSlots slots(folder.Path().string());
  const MemoryWatchList watches;
  for (auto _ : state) {
    SavedState saved;
    stateCapture(played.Get(), watches, 0, saved);
    std::string error;
    if (!slots.Write(0, saved, error)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(SaveStateToSlot)->Unit(benchmark::kMillisecond);

void LoadStateFromSlot(benchmark::State& state) {
  PlayedConsole played("level1");
  played.PlayFrames(600);
  test_files::TempFolder folder;
  const StateSlots slots(folder.Path().string());
  MemoryWatchList watches;
  SavedState saved;
  stateCapture(played.Get(), watches, 0, saved);
  std::string error;
  slots.Write(0, saved, error);
  for (auto _ : state) {
    SavedState loaded;
    if (!slots.Read(0, loaded, error) || !stateApply(loaded, played.Get(), watches, error)) {
      state.SkipWithError(error.c_str());
    }
  }
}
BENCHMARK(LoadStateFromSlot)->Unit(benchmark::kMillisecond);

// One 68000 frame through the timeline and its sound frame, as the threads run them: plain,
// with rewind's snapshot, with run-ahead, or stepping back.
void TimelineFrame(benchmark::State& state, bool rewind, uint32_t ahead, bool rewinding) {
  PlayedConsole played("level1");
  played.PlayFrames(600);
  vyr::thread::CriticalSection soundLock;
  ConsoleTimeline timeline(played.Get(), soundLock);
  timeline.SetRewindEnabled(rewind);
  timeline.SetRunAhead(ahead);
  const auto frame = [&] {
    timeline.RunFrame();
    std::lock_guard lock(soundLock);
    consoleRunSoundFrame(played.Get(), timeline.IsHeard());
  };
  for (int i = 0; i < 600; ++i) frame();  // ten seconds of history to step back through
  timeline.SetRewinding(rewinding);
  for (auto _ : state) frame();
}
BENCHMARK_CAPTURE(TimelineFrame, plain, false, 0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TimelineFrame, rewind_on, true, 0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TimelineFrame, run_ahead_2, false, 2, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TimelineFrame, rewind_on_run_ahead_2, true, 2, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TimelineFrame, rewind_step, true, 0, true)->Unit(benchmark::kMillisecond)->Iterations(500);

}  // namespace
