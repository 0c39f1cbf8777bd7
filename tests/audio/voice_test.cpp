/*
 * Tests a VoiceSDL2 through the Voice interface on SDL's dummy driver. It checks that the voice is
 * announced to its source, that its clock stands still while paused and restarts on Play, that
 * submitted bytes queue up, and that an unsupported sample width is fatal. Each test gets its own
 * engine and voice.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "tests/audio/test_stream.h"
#include "tests/support/child_process.h"
#include "vyr/audio/engine_sdl2.h"
#include "vyr/audio/voice_sdl2.h"

namespace {

using audio_test::TestSource;
using audio_test::TestStreamDesc;
using vyr::audio::Voice;

void SleepSeconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

class VoiceTest : public ::testing::Test {
 protected:
  // The dummy driver is named before the engine is built, so the engine's SDL audio starts on it.
  void SetUp() override {
    audio_test::UseDummyDriver();
    engine_ = std::make_unique<vyr::audio::EngineSDL2>();
    voice_ = engine_->CreateVoice(source_, 1);
  }
  // The voice came from this engine, so it goes back through the engine.
  void TearDown() override { engine_->DestroyVoice(voice_); }

  TestStreamDesc desc_;
  TestSource source_{desc_};
  std::unique_ptr<vyr::audio::EngineSDL2> engine_;
  Voice* voice_ = nullptr;
};

TEST_F(VoiceTest, IsAnnouncedToItsSourceAndStartsStoppedAtTimeZero) {
  EXPECT_EQ(source_.createdVoice, voice_);
  EXPECT_EQ(voice_->GetState(), Voice::Stopped);
  EXPECT_EQ(voice_->GetPlaybackTime(), 0.0);
  EXPECT_EQ(voice_->GetPlaybackPosition(), 0u);
}

// The clock of a voice that never played must not start from the tick counter's origin when it is
// paused and resumed (the player may open the pause menu before emulation starts).
TEST_F(VoiceTest, PauseAndResumeBeforeTheFirstPlayLeaveTheClockAtZero) {
  voice_->Pause();
  EXPECT_EQ(voice_->GetState(), Voice::Stopped);
  voice_->Resume();
  EXPECT_EQ(voice_->GetState(), Voice::Stopped);
  EXPECT_EQ(voice_->GetPlaybackTime(), 0.0);
  voice_->Play();
  EXPECT_LT(voice_->GetPlaybackTime(), 0.5);
}

TEST_F(VoiceTest, PlaybackTimeStandsStillWhilePausedAndGoesOnFromThereAfterResume) {
  voice_->Play();
  SleepSeconds(0.1);
  voice_->Pause();
  EXPECT_EQ(voice_->GetState(), Voice::Paused);
  const double atPause = voice_->GetPlaybackTime();
  EXPECT_GE(atPause, 0.1);
  // The position is the playback time times the 44,100 Hz rate, truncated; 0.1 s gives 4410.
  EXPECT_EQ(voice_->GetPlaybackPosition(), static_cast<uint32_t>(atPause * 44100));

  SleepSeconds(1.0);
  EXPECT_EQ(voice_->GetPlaybackTime(), atPause);
  voice_->Resume();
  EXPECT_EQ(voice_->GetState(), Voice::Playing);
  const double afterResume = voice_->GetPlaybackTime();
  EXPECT_GE(afterResume, atPause);
  EXPECT_LT(afterResume - atPause, 0.5) << "the pause was counted as playing time";

  // Play starts the clock afresh.
  SleepSeconds(0.1);
  voice_->Play();
  // Play restarts the clock from zero, so the reading falls below the at least 0.1 s reached
  // before the pause.
  EXPECT_LT(voice_->GetPlaybackTime(), atPause);
}

TEST_F(VoiceTest, SubmitBufferQueuesTheBytesAddedAndLeavesTheBufferUnlocked) {
  vyr::audio::Buffer buffer(2048);
  buffer.Lock();
  const std::vector<uint8_t> bytes(100, 0x11);
  buffer.Add(bytes.data(), 100);
  buffer.Unlock();

  voice_->SubmitBuffer(buffer);
  voice_->SubmitBuffer(buffer);
  // Submitting the same 100-byte buffer twice queues 200 bytes.
  EXPECT_EQ(voice_->GetQueuedSize(), 200u);  // a stopped voice's device keeps its queue
  // Locking a locked buffer is fatal, so this succeeds only if SubmitBuffer left the buffer
  // unlocked.
  buffer.Lock();
}

TEST(VoiceFormat, UnsupportedSampleWidthIsFatal) {
  audio_test::UseDummyDriver();
  // The constructor ends the process on 24 bits, so it runs in a child.
  const auto result = test_support::RunInChild([] {
    TestStreamDesc desc(24);
    TestSource source(desc);
    vyr::audio::VoiceSDL2 voice(source, 1);
  });
  EXPECT_TRUE(test_support::EndedInFailure(result.status));
  EXPECT_EQ(result.output, "VoiceSDL2::CreateFormatFlags() - Unsupported bits per sample: 24\n");
}

}  // namespace
