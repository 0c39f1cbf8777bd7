#include <gtest/gtest.h>

#include <SDL2/SDL_audio.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "console/sound/audio.h"
#include "console/sound/psg.h"
#include "tests/audio/sound_frame.h"
#include "tests/audio/test_stream.h"
#include "vyr/audio/buffer.h"
#include "vyr/audio/voice_sdl2.h"

namespace {

constexpr uint32_t kBytesPerFrame = 4;

using SampleFrame = std::pair<int16_t, int16_t>;

// The pipeline is a process-wide single instance: it is built once, and each test starts from
// clear clocks, an empty block and an empty, stopped device queue (which then holds everything
// submitted).
class Pipeline : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    audio_test::UseDummyDriver();
    static const bool built = (audioInit(), true);
    (void)built;
  }

  void SetUp() override {
    audioVoice()->Stop();
    SDL_ClearQueuedAudio(audioVoice()->GetDeviceId());
    audioMix = AudioMixState{};
    audioBlock()->Reset();
  }

  static uint32_t QueuedBytes() { return SDL_GetQueuedAudioSize(audioVoice()->GetDeviceId()); }

  // Sample frames queued on the device plus those waiting in the block.
  static uint32_t ProducedFrames() { return (QueuedBytes() + audioBlock()->GetSize()) / kBytesPerFrame; }

  static SampleFrame BlockFrame(uint32_t index) {
    const uint8_t* bytes = audioBlock()->Get(index * kBytesPerFrame);
    return {static_cast<int16_t>(bytes[0] | bytes[1] << 8), static_cast<int16_t>(bytes[2] | bytes[3] << 8)};
  }

  // Brings the mixer to the edge of its next output frame.
  static void MixOneFrame() {
    audioMix.mixerAccumulator = kClocksPerOutputSample - 1.0;
    mixerTick();
  }

  audio_test::SoundFrameClock clock_;
};

// Needs a chip pointer that no earlier test has set, as in a process of its own.
TEST_F(Pipeline, FmSampleComesOnEvery174thTickAndTheFirstOneCreatesTheChip) {
  ASSERT_EQ(audioFmChip(), nullptr);
  for (int tick = 0; tick < 173; ++tick) fmTick();
  EXPECT_EQ(audioMix.fmCountdown, 0);
  EXPECT_EQ(audioFmChip(), nullptr);

  fmTick();
  EXPECT_EQ(audioMix.fmCountdown, 173);
  EXPECT_NE(audioFmChip(), nullptr);
  EXPECT_EQ(audioMix.fmLeft, 0);  // a new chip is silent
}

TEST_F(Pipeline, PsgIsUpdatedAndSampledOnEvery16thTick) {
  constexpr uint16_t kNotSampled = 0xFFFF;  // above any PSG output
  audioMix.psgLeft = kNotSampled;
  audioMix.psgRight = kNotSampled;
  for (int tick = 0; tick < 15; ++tick) psgTick();
  EXPECT_EQ(audioMix.psgDivider, 15);
  EXPECT_EQ(audioMix.psgLeft, kNotSampled);

  psgTick();
  EXPECT_EQ(audioMix.psgDivider, 0);
  EXPECT_EQ(audioMix.psgLeft, psgOutput());
  EXPECT_EQ(audioMix.psgRight, psgOutput());
}

TEST_F(Pipeline, MixerAddsFmAndPsgWrappingAt16BitsLittleEndian) {
  struct Case {
    int16_t fm;
    uint16_t psg;
    int16_t expected;
  };
  const Case cases[] = {
      {32000, 2340, -31196}, {32767, 1, -32768}, {-1, 9360, 9359}, {-32768, 0, -32768}, {-2340, 2340, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fm << " + " << c.psg);
    audioBlock()->Reset();
    AudioMixState& mix = audioMix;
    mix.fmLeft = c.fm;
    mix.fmRight = 7;
    mix.psgLeft = c.psg;
    mix.psgRight = c.psg;
    MixOneFrame();
    ASSERT_EQ(audioBlock()->GetSize(), kBytesPerFrame);
    EXPECT_EQ(BlockFrame(0), SampleFrame(c.expected, static_cast<int16_t>(7 + c.psg)));
  }
}

TEST_F(Pipeline, FrameGives735SampleFramesAndOnlyTheFirstFrameOfAPassIsHeard) {
  clock_.RunFrame(true);
  EXPECT_EQ(ProducedFrames(), 735u);
  EXPECT_EQ(QueuedBytes(), kAudioBlockBytes);  // one full block went out at 512 frames

  // The rest of a three-frame pass runs the chips silently and leaves the mixer where it was.
  const AudioMixState afterFirst = audioMix;
  clock_.RunFrame(false);
  clock_.RunFrame(false);
  EXPECT_EQ(ProducedFrames(), 735u);
  EXPECT_EQ(audioMix.mixerAccumulator, afterFirst.mixerAccumulator);
  EXPECT_NE(audioMix.fmCountdown, afterFirst.fmCountdown);

  clock_.RunFrame(true);
  EXPECT_EQ(ProducedFrames(), 1470u);
}

TEST_F(Pipeline, FullBlockIsQueuedOnlyWhileLessThan16KiBWait) {
  const std::vector<uint8_t> almostFull(kAudioBlockBytes - kBytesPerFrame, 0);
  for (const uint32_t alreadyQueued : {kAudioQueueLimit - 1, kAudioQueueLimit}) {
    SCOPED_TRACE(alreadyQueued);
    SDL_ClearQueuedAudio(audioVoice()->GetDeviceId());
    audioBlock()->Reset();
    const std::vector<uint8_t> bytes(alreadyQueued, 0);
    vyr::audio::Buffer backlog(alreadyQueued);
    backlog.Lock();
    backlog.Add(bytes.data(), alreadyQueued);
    backlog.Unlock();
    audioVoice()->SubmitBuffer(backlog);
    ASSERT_EQ(QueuedBytes(), alreadyQueued);

    audioBlock()->Add(almostFull.data(), static_cast<uint32_t>(almostFull.size()));
    MixOneFrame();

    const bool submitted = alreadyQueued < kAudioQueueLimit;
    EXPECT_EQ(QueuedBytes(), alreadyQueued + (submitted ? kAudioBlockBytes : 0));
    EXPECT_EQ(audioBlock()->GetSize(), 0u);
    MixOneFrame();  // the block is locked again for the next samples
    EXPECT_EQ(audioBlock()->GetSize(), kBytesPerFrame);
  }
}

// A tone channel with period 0 holds its output high; at volume 0 it alone gives 2340.
TEST_F(Pipeline, HeldPsgToneReachesBothSidesOfEveryFrame) {
  psgWrite(0x80);  // channel 0 tone, low bits 0
  psgWrite(0x00);  // high bits 0
  psgWrite(0x90);  // channel 0 volume 0 (loudest)
  clock_.RunFrame(true);
  psgWrite(0x9F);  // silence it again for the tests after this one

  ASSERT_EQ(audioBlock()->GetSize(), (735u - 512u) * kBytesPerFrame);
  for (uint32_t frame = 0; frame < 735u - 512u; ++frame) {
    ASSERT_EQ(BlockFrame(frame), SampleFrame(2340, 2340)) << "frame " << frame;
  }
}

TEST_F(Pipeline, EnsurePlayingStartsAStoppedVoiceAndLeavesAPlayingOneAlone) {
  ensurePlaying();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const double played = playbackSeconds();
  EXPECT_GE(played, 0.05);
  ensurePlaying();
  EXPECT_GE(playbackSeconds(), played);

  pauseAudio();
  const double atPause = playbackSeconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(playbackSeconds(), atPause);
  resumeAudio();
  EXPECT_LT(playbackSeconds() - atPause, 0.2) << "the pause was counted as playing time";
}

}  // namespace
