// The threaded console on both threads with a clock the test moves, frame for frame with the
// input handed over under the frame lock as the game state does. Each run builds the console in
// a child process of its own, from a parent that never starts a thread.
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "console/bus/bus.h"
#include "console/console.h"
#include "console/emulator_thread.h"
#include "tests/console/headless_program.h"
#include "tests/console/stepped_clock.h"
#include "tests/console/test_console.h"
#include "tests/io/test_files.h"
#include "tests/support/child_process.h"
#include "tools/farrowdell-headless/hash.h"
#include "tools/farrowdell-headless/input_script.h"
#include "tools/farrowdell-headless/picture.h"

#ifdef FARROWDELL_HAS_CARTRIDGE
#include "cartridge/cartridge_image.h"
#endif

namespace {

// Plays the frames and prints the hash of the last picture; prints nothing if the console does
// not start or a frame goes missing.
void PlayThreaded(const uint8_t* image, uint32_t length, const char* script, uint32_t frames) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  InputScript input;
  std::string error;
  if (!input.Parse(script, error) || !consoleInit(image, length)) return;
  console_test::SteppedClock clock;
  EmulatorThread emulator(clock);
  const console_test::SteppedClock::ReleaseOnExit release(clock);
  emulator.Run();
  clock.Step();
  for (uint32_t frame = 1; frame <= frames; ++frame) {
    {
      std::lock_guard lock(emulator.GetFrameLock());
      busSetControllerState(input.ButtonsAt(frame));
    }
    clock.Advance(EmulatorThread::kFramePeriod * 1.01);
    console_test::SettleAfterStep(clock);
    if (emulator.GetFramesProduced() != static_cast<int32_t>(frame)) return;
  }
  std::lock_guard lock(emulator.GetFrameLock());
  std::printf("frame_hash=%s\n", HashText(HashPicture(CaptureActiveDisplay())).c_str());
}

std::string PictureHashOf(const test_support::ChildResult& run) {
  const size_t at = run.output.rfind("frame_hash=");
  return at == std::string::npos ? "" : run.output.substr(at + 11, 16);
}

// The threads and the headless runner share the frame functions: on the same cartridge with the
// same input, frame for frame, they show the same picture.
TEST(ThreadedConsole, ShowsWhatTheHeadlessRunnerShowsForTheSameInput) {
  constexpr uint32_t kFrames = 90;
  constexpr const char* kScript = "1 -\n10 B+RIGHT\n30 C\n45 LEFT+START\n60 B+C+DOWN\n75 -\n";
  const std::vector<uint8_t>& rom = console_test::TestRom();
  const test_support::ChildResult threaded = test_support::RunInChild(
      [&] { PlayThreaded(rom.data(), static_cast<uint32_t>(rom.size()), kScript, kFrames); });
  ASSERT_FALSE(test_support::EndedInFailure(threaded.status)) << threaded.output;
  ASSERT_FALSE(PictureHashOf(threaded).empty()) << threaded.output;

  test_files::TempFolder folder;
  const std::string scriptPath = folder / "input.txt";
  test_files::WriteFileBytes(scriptPath, std::vector<uint8_t>(kScript, kScript + std::char_traits<char>::length(kScript)));
  const console_test::ProgramResult headless = console_test::RunHeadlessProgram(
      {"--rom", console_test::TestRomPath(), "--frames", std::to_string(kFrames), "--input", scriptPath});
  ASSERT_EQ(headless.exitStatus, 0) << headless.err;
  EXPECT_EQ(console_test::LastLineField(headless.out, "frame_hash"), PictureHashOf(threaded));
}

#ifdef FARROWDELL_HAS_CARTRIDGE
// The game talks to its sound driver through the Z80's memory while both run: the run that
// ThreadSanitizer watches most closely.
TEST(ThreadedConsole, PlaysTheGame) {
  const test_support::ChildResult run = test_support::RunInChild([] {
    PlayThreaded(cartridgeImage, kCartridgeImageSize, "1 -\n100 START\n105 -\n160 START\n165 RIGHT\n220 RIGHT+C\n260 -\n",
                 300);
  });
  EXPECT_FALSE(test_support::EndedInFailure(run.status)) << run.output;
  EXPECT_FALSE(PictureHashOf(run).empty()) << run.output;
}
#endif

}  // namespace
