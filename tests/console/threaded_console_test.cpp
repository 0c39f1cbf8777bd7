// The threaded console on both threads with a clock the test moves, frame for frame with the
// input handed over as the game state does: through the console's controller call, which the
// 68000 thread makes as each frame starts.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "console/console.h"
#include "host/emulator_thread.h"
#include "tests/console/headless_program.h"
#include "tests/console/stepped_clock.h"
#include "tests/console/test_console.h"
#include "tests/io/test_files.h"
#include "tools/farrowdell-headless/hash.h"
#include "tools/farrowdell-headless/input_script.h"
#include "tools/farrowdell-headless/picture.h"

#ifdef FARROWDELL_HAS_CARTRIDGE
#include "cartridge/cartridge_image.h"
#endif

namespace {

uint16_t HeldButtons(void* buttons) { return static_cast<std::atomic<uint16_t>*>(buttons)->load(); }

// Plays the frames and gives the hash of the last picture; empty if a frame goes missing.
std::string PlayThreaded(const uint8_t* image, uint32_t length, const char* script, uint32_t frames) {
  InputScript input;
  std::string error;
  if (!input.Parse(script, error)) {
    ADD_FAILURE() << error;
    return {};
  }
  std::atomic<uint16_t> buttons{0};
  const std::unique_ptr<Console> console = consoleCreate(image, length, {nullptr, nullptr, HeldButtons, &buttons});
  console_test::SteppedClock clock;
  EmulatorThread emulator(*console, clock);
  const console_test::SteppedClock::ReleaseOnExit release(clock);
  emulator.Run();
  clock.Step();
  InputScript::Player player(input);
  for (uint32_t frame = 1; frame <= frames; ++frame) {
    buttons.store(player.ButtonsFor({frame}));
    clock.Advance(EmulatorThread::kFramePeriod * 1.01);
    console_test::SettleAfterStep(clock);
    if (emulator.GetFramesProduced() != static_cast<int32_t>(frame)) {
      ADD_FAILURE() << "frame " << frame << " was not emulated in its period";
      return {};
    }
  }
  std::lock_guard lock(emulator.GetFrameLock());
  return HashText(HashPicture(CapturePicture(*console)));
}

// The threads and the headless runner share the frame functions: on the same cartridge with the
// same input, frame for frame, they show the same picture.
TEST(ThreadedConsole, ShowsWhatTheHeadlessRunnerShowsForTheSameInput) {
  constexpr uint32_t kFrames = 90;
  constexpr const char* kScript = "1 -\n10 B+RIGHT\n30 C\n45 LEFT+START\n60 B+C+DOWN\n75 -\n";
  const std::vector<uint8_t>& rom = console_test::TestRom();
  const std::string threaded = PlayThreaded(rom.data(), static_cast<uint32_t>(rom.size()), kScript, kFrames);
  ASSERT_FALSE(threaded.empty());

  test_files::TempFolder folder;
  const std::string scriptPath = folder / "input.txt";
  test_files::WriteFileBytes(scriptPath, std::vector<uint8_t>(kScript, kScript + std::char_traits<char>::length(kScript)));
  const console_test::ProgramResult headless = console_test::RunHeadlessProgram(
      {"--rom", console_test::TestRomPath(), "--frames", std::to_string(kFrames), "--input", scriptPath});
  ASSERT_EQ(headless.exitStatus, 0) << headless.err;
  EXPECT_EQ(console_test::LastLineField(headless.out, "frame_hash"), threaded);
}

#ifdef FARROWDELL_HAS_CARTRIDGE
// The game talks to its sound driver through the Z80's memory while both run: the run that
// ThreadSanitizer watches most closely.
TEST(ThreadedConsole, PlaysTheGame) {
  EXPECT_FALSE(PlayThreaded(cartridgeImage, kCartridgeImageSize,
                            "1 -\n100 START\n105 -\n160 START\n165 RIGHT\n220 RIGHT+C\n260 -\n", 300)
                   .empty());
}
#endif

}  // namespace
