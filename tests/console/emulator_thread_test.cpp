#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "console/console.h"
#include "host/emulator_thread.h"
#include "tests/console/stepped_clock.h"
#include "tests/console/test_console.h"

namespace {

constexpr double kFrame = EmulatorThread::kFramePeriod;
constexpr uint64_t kBytesPerSampleFrame = 4;
constexpr uint64_t kSampleFramesPerFrame = 735;

// Both threads on a console of the test cartridge, paced by a clock the test moves. The sound
// goes to a counter instead of the device, so every sample made is counted.
class EmulatorThreads : public ::testing::Test {
 protected:
  void TearDown() override {
    clock_.Release();
    emulator_.Stop();
  }

  // Starts the threads and lets them make their first pass, which finds the clock at 0.
  void Start() {
    emulator_.Run();
    clock_.Step();
  }

  void StepAfter(double seconds) {
    clock_.Advance(seconds);
    console_test::SettleAfterStep(clock_);
  }

  uint64_t SampleFrames() const { return (queuedBytes_ + console_->audio.blockFill) / kBytesPerSampleFrame; }

  static void CountBlock(void* bytes, const uint8_t*, uint32_t count) { *static_cast<uint64_t*>(bytes) += count; }

  console_test::SteppedClock clock_;
  uint64_t queuedBytes_ = 0;
  std::unique_ptr<Console> console_ = console_test::MakeTestConsole({nullptr, CountBlock, nullptr, &queuedBytes_});
  EmulatorThread emulator_{*console_, clock_};
};

TEST_F(EmulatorThreads, NothingRunsBeforeTheClockMoves) {
  Start();
  clock_.Step();
  EXPECT_EQ(emulator_.GetFramesProduced(), 0);
  EXPECT_EQ(emulator_.GetFramesConsumed(), 0);
  EXPECT_EQ(clock_.GetStarts(), 1);  // the 68000 thread's first pass starts the clock
}

// 40 ms is two frame periods and a bit: the 68000 makes one frame and drops the second whole
// period, the sound thread makes both, hearing only the first.
TEST_F(EmulatorThreads, FortyMillisecondsGiveOne68000FrameAndTwoSoundFramesOfWhichOneIsHeard) {
  Start();
  StepAfter(0.040);
  EXPECT_EQ(emulator_.GetFramesProduced(), 1);
  EXPECT_EQ(emulator_.GetFramesConsumed(), 2);
  EXPECT_EQ(SampleFrames(), kSampleFramesPerFrame);

  // The dropped period does not come back; both threads kept the remainder of a period (0.4).
  StepAfter(kFrame * 0.5);
  EXPECT_EQ(emulator_.GetFramesProduced(), 1);
  EXPECT_EQ(emulator_.GetFramesConsumed(), 2);
  StepAfter(kFrame * 0.2);
  EXPECT_EQ(emulator_.GetFramesProduced(), 2);
  EXPECT_EQ(emulator_.GetFramesConsumed(), 3);
  EXPECT_EQ(SampleFrames(), 2 * kSampleFramesPerFrame);
}

// A pass that comes after the due time keeps the time since: frames stay one period apart on
// average instead of one period plus each pass's delay. Passes every 0.75 periods see a frame
// due at 1.5 periods, then 1.25 (keeping 0.5, then 0.25), and so on: 7.5 periods give 7 frames.
TEST_F(EmulatorThreads, The68000KeepsItsRateWhenPassesComeLate) {
  Start();
  for (int pass = 0; pass < 10; ++pass) StepAfter(kFrame * 0.75);
  EXPECT_EQ(emulator_.GetFramesProduced(), 7);
  EXPECT_EQ(emulator_.GetFramesConsumed(), 7);
}

TEST_F(EmulatorThreads, EachFrameIsCountedOnItsRate) {
  Start();
  for (int frame = 0; frame < 5; ++frame) StepAfter(kFrame * 1.01);
  EXPECT_EQ(emulator_.GetFramesProduced(), 5);
  EXPECT_EQ(emulator_.GetFramesConsumed(), 5);
  EXPECT_EQ(emulator_.GetM68kRate().GetFrameCount(), 5u);
  EXPECT_EQ(emulator_.GetRenderRate().GetFrameCount(), 5u);
  EXPECT_EQ(emulator_.GetAudioRate().GetFrameCount(), 5u);
  EXPECT_EQ(SampleFrames(), 5 * kSampleFramesPerFrame);
}

// However far behind the sound thread is, the 68000 thread never gets ahead of it.
TEST_F(EmulatorThreads, The68000NeverRunsAheadOfTheSoundThread) {
  Start();
  for (double step : {0.1, 0.005, kFrame, 0.5, 0.02}) {
    StepAfter(step);
    EXPECT_LE(emulator_.GetFramesProduced(), emulator_.GetFramesConsumed());
  }
}

TEST_F(EmulatorThreads, NothingIsEmulatedWhilePausedAndNoFramesAreMadeUpAfterwards) {
  Start();
  StepAfter(kFrame * 1.5);
  ASSERT_EQ(emulator_.GetFramesProduced(), 1);
  ASSERT_EQ(emulator_.GetFramesConsumed(), 1);

  emulator_.Pause();
  for (int pass = 0; pass < 3; ++pass) StepAfter(0.1);
  EXPECT_EQ(emulator_.GetFramesProduced(), 1);
  EXPECT_EQ(emulator_.GetFramesConsumed(), 1);

  emulator_.Resume();
  console_test::SettleAfterStep(clock_);
  EXPECT_EQ(emulator_.GetFramesProduced(), 1);
  EXPECT_EQ(emulator_.GetFramesConsumed(), 1);
  // The clock went on from where it stood instead of starting again from 0.
  EXPECT_EQ(clock_.GetStarts(), 1);

  StepAfter(kFrame * 1.1);
  EXPECT_EQ(emulator_.GetFramesProduced(), 2);
  EXPECT_EQ(emulator_.GetFramesConsumed(), 2);
}

TEST_F(EmulatorThreads, StopEndsBothThreadsWhileTheyRun) {
  Start();
  StepAfter(kFrame * 1.1);
  clock_.Release();
  for (int frame = 0; frame < 3; ++frame) clock_.Advance(kFrame);
  emulator_.Stop();  // returns only once both threads have ended
  const int32_t produced = emulator_.GetFramesProduced();
  clock_.Advance(1.0);
  EXPECT_EQ(emulator_.GetFramesProduced(), produced);
}

}  // namespace
