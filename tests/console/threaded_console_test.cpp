// The threaded console and the headless runner share the frame functions; played on the same
// cartridge with the same input, frame for frame, they must show the same picture. The console
// must be fresh, so this test has a process of its own.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "console/bus/bus.h"
#include "console/emulator_thread.h"
#include "tests/console/headless_program.h"
#include "tests/console/stepped_clock.h"
#include "tests/console/test_console.h"
#include "tests/io/test_files.h"
#include "tools/farrowdell-headless/hash.h"
#include "tools/farrowdell-headless/input_script.h"
#include "tools/farrowdell-headless/picture.h"

namespace {

constexpr uint32_t kFrames = 90;
constexpr const char* kScript = "1 -\n10 B+RIGHT\n30 C\n45 LEFT+START\n60 B+C+DOWN\n75 -\n";

TEST(ThreadedConsole, ShowsWhatTheHeadlessRunnerShowsForTheSameInput) {
  console_test::StartTestConsole();
  InputScript input;
  std::string error;
  ASSERT_TRUE(input.Parse(kScript, error)) << error;

  console_test::SteppedClock clock;
  uint64_t pictureHash = 0;
  {
    EmulatorThread emulator(clock);
    const console_test::SteppedClock::ReleaseOnExit release(clock);
    emulator.Run();
    clock.Step();
    // The main thread hands over each frame's buttons under the frame lock, as the game state does.
    for (uint32_t frame = 1; frame <= kFrames; ++frame) {
      {
        std::lock_guard lock(emulator.GetFrameLock());
        busSetControllerState(input.ButtonsAt(frame));
      }
      clock.Advance(EmulatorThread::kFramePeriod * 1.01);
      console_test::SettleAfterStep(clock);
      ASSERT_EQ(emulator.GetFramesProduced(), static_cast<int32_t>(frame));
    }
    {
      std::lock_guard lock(emulator.GetFrameLock());
      pictureHash = HashPicture(CaptureActiveDisplay());
    }
  }

  test_files::TempFolder folder;
  const std::string scriptPath = folder / "input.txt";
  test_files::WriteFileBytes(scriptPath, std::vector<uint8_t>(kScript, kScript + std::char_traits<char>::length(kScript)));
  const console_test::ProgramResult headless = console_test::RunHeadlessProgram(
      {"--rom", console_test::TestRomPath(), "--frames", std::to_string(kFrames), "--input", scriptPath});
  ASSERT_EQ(headless.exitStatus, 0) << headless.err;
  EXPECT_EQ(console_test::LastLineField(headless.out, "frame_hash"), HashText(pictureHash));
}

}  // namespace
