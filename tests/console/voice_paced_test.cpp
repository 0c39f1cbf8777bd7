#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "host/console_voice.h"
#include "host/emulation_clock.h"
#include "host/emulator_thread.h"
#include "tests/console/test_console.h"
#include "vyr/audio/voice_sdl2.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Waits until the condition holds, for at most a few seconds (sanitizer builds are slow).
bool Eventually(const std::function<bool()>& condition) {
  const steady_clock::time_point giveUp = steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return true;
}

// The console as the game runs it: paced by the audio voice's playing time, on SDL's silent
// driver. This checks the wiring, not the timing: the bounds are wide.
TEST(VoicePacedConsole, RunsNoFasterThanTheVoiceAndStandsStillWhilePaused) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ConsoleVoice voice;
  VoiceClock clock(voice);
  const auto submit = [](void* voice, const uint8_t* bytes, uint32_t count) {
    static_cast<ConsoleVoice*>(voice)->Submit(bytes, count);
  };
  const std::unique_ptr<Console> console = console_test::MakeTestConsole({nullptr, submit, nullptr, &voice});
  EmulatorThread emulator(*console, clock);
  const steady_clock::time_point start = steady_clock::now();
  emulator.Run();
  EXPECT_TRUE(Eventually([&] { return emulator.GetFramesProduced() >= 10; }));
  const double seconds = std::chrono::duration<double>(steady_clock::now() - start).count();
  EXPECT_LE(emulator.GetFramesProduced(), 60 * seconds + 5);
  EXPECT_EQ(voice.GetVoice().GetState(), vyr::audio::Voice::Playing);

  // Once the frames owed from before the pause are done, nothing moves.
  emulator.Pause();
  EXPECT_EQ(voice.GetVoice().GetState(), vyr::audio::Voice::Paused);
  int32_t produced = -1;
  int32_t consumed = -1;
  EXPECT_TRUE(Eventually([&] {
    const bool still = produced == emulator.GetFramesProduced() && consumed == emulator.GetFramesConsumed();
    produced = emulator.GetFramesProduced();
    consumed = emulator.GetFramesConsumed();
    std::this_thread::sleep_for(milliseconds(100));
    return still;
  }));
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_EQ(emulator.GetFramesProduced(), produced);
  EXPECT_EQ(emulator.GetFramesConsumed(), consumed);

  emulator.Resume();
  EXPECT_TRUE(Eventually([&] { return emulator.GetFramesProduced() > produced; }));
  emulator.Stop();
  // The 68000 side never runs more than one frame ahead of the sound side; a stop that lands just
  // after it began a frame ends the sound side before it took that frame up.
  EXPECT_GE(emulator.GetFramesConsumed() + 1, emulator.GetFramesProduced());
}

}  // namespace
