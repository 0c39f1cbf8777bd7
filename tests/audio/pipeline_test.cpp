#include <gtest/gtest.h>

#include <SDL2/SDL_audio.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "console/console.h"
#include "host/console_voice.h"
#include "tests/audio/sound_frame.h"
#include "tests/audio/test_stream.h"
#include "vyr/audio/buffer.h"

namespace {

constexpr uint32_t kBytesPerFrame = 4;

using SampleFrame = std::pair<int16_t, int16_t>;

// Each test runs a console of its own, of a blank cartridge, whose host keeps every block it is
// handed.
class Pipeline : public ::testing::Test {
 protected:
  static void Keep(void* context, const uint8_t* bytes, uint32_t count) {
    std::vector<uint8_t>& handed = static_cast<Pipeline*>(context)->handed_;
    handed.insert(handed.end(), bytes, bytes + count);
  }

  // Sample frames handed to the host plus those waiting in the block.
  uint32_t ProducedFrames() const {
    return static_cast<uint32_t>(handed_.size() + console.audio.blockFill) / kBytesPerFrame;
  }

  SampleFrame BlockFrame(uint32_t index) const {
    const uint8_t* bytes = console.audio.block + index * kBytesPerFrame;
    return {static_cast<int16_t>(bytes[0] | bytes[1] << 8), static_cast<int16_t>(bytes[2] | bytes[3] << 8)};
  }

  // Brings the mixer to the edge of its next output frame.
  void MixOneFrame() {
    console.audio.mixerAccumulator = kClocksPerOutputSample - 1.0;
    mixerTick(console);
  }

  std::vector<uint8_t> handed_;
  const std::vector<uint8_t> blank_ = std::vector<uint8_t>(0x200, 0);
  std::unique_ptr<Console> owned_ = consoleCreate(blank_.data(), 0x200, ConsoleHost{nullptr, Keep, nullptr, this});
  Console& console = *owned_;
  AudioMixState& mix = console.audio;
  audio_test::SoundFrameClock clock_;
};

TEST_F(Pipeline, FmSampleComesOnEvery174thTickAndTheFirstOneCreatesTheChip) {
  ASSERT_EQ(audioFmChip(console), nullptr);
  for (int tick = 0; tick < 173; ++tick) fmTick(console);
  EXPECT_EQ(mix.fmCountdown, 0);
  EXPECT_EQ(audioFmChip(console), nullptr);

  fmTick(console);
  EXPECT_EQ(mix.fmCountdown, 173);
  EXPECT_NE(audioFmChip(console), nullptr);
  EXPECT_EQ(mix.fmLeft, 0);  // a new chip is silent
}

TEST_F(Pipeline, PsgIsUpdatedAndSampledOnEvery16thTick) {
  constexpr uint16_t kNotSampled = 0xFFFF;  // above any PSG output
  mix.psgLeft = kNotSampled;
  mix.psgRight = kNotSampled;
  for (int tick = 0; tick < 15; ++tick) psgTick(console);
  EXPECT_EQ(mix.psgDivider, 15);
  EXPECT_EQ(mix.psgLeft, kNotSampled);

  psgTick(console);
  EXPECT_EQ(mix.psgDivider, 0);
  EXPECT_EQ(mix.psgLeft, psgOutput(console.psg));
  EXPECT_EQ(mix.psgRight, psgOutput(console.psg));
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
    mix.blockFill = 0;
    mix.fmLeft = c.fm;
    mix.fmRight = 7;
    mix.psgLeft = c.psg;
    mix.psgRight = c.psg;
    MixOneFrame();
    ASSERT_EQ(mix.blockFill, kBytesPerFrame);
    EXPECT_EQ(BlockFrame(0), SampleFrame(c.expected, static_cast<int16_t>(7 + c.psg)));
  }
}

TEST_F(Pipeline, FrameGives735SampleFramesAndOnlyTheFirstFrameOfAPassIsHeard) {
  clock_.RunFrame(console, true);
  EXPECT_EQ(ProducedFrames(), 735u);
  EXPECT_EQ(handed_.size(), kAudioBlockBytes);  // one full block went out at 512 frames

  // The rest of a three-frame pass runs the chips silently and leaves the mixer where it was.
  const AudioMixState afterFirst = mix;
  clock_.RunFrame(console, false);
  clock_.RunFrame(console, false);
  EXPECT_EQ(ProducedFrames(), 735u);
  EXPECT_EQ(mix.mixerAccumulator, afterFirst.mixerAccumulator);
  EXPECT_NE(mix.fmCountdown, afterFirst.fmCountdown);

  clock_.RunFrame(console, true);
  EXPECT_EQ(ProducedFrames(), 1470u);
}

TEST_F(Pipeline, FullBlockGoesToTheHostAndTheNextOneStartsEmpty) {
  mix.blockFill = kAudioBlockBytes - kBytesPerFrame;
  mix.psgLeft = 0x1234;
  mix.psgRight = 0x0056;
  MixOneFrame();
  ASSERT_EQ(handed_.size(), kAudioBlockBytes);
  const std::vector<uint8_t> lastFrame(handed_.end() - kBytesPerFrame, handed_.end());
  EXPECT_EQ(lastFrame, (std::vector<uint8_t>{0x34, 0x12, 0x56, 0x00}));
  EXPECT_EQ(mix.blockFill, 0u);
  MixOneFrame();
  EXPECT_EQ(mix.blockFill, kBytesPerFrame);
  EXPECT_EQ(handed_.size(), kAudioBlockBytes);
}

// A tone channel with period 0 holds its output high; at volume 0 it alone gives 2340.
TEST_F(Pipeline, HeldPsgToneReachesBothSidesOfEveryFrame) {
  psgWrite(console.psg, 0x80);  // channel 0 tone, low bits 0
  psgWrite(console.psg, 0x00);  // high bits 0
  psgWrite(console.psg, 0x90);  // channel 0 volume 0 (loudest)
  clock_.RunFrame(console, true);

  ASSERT_EQ(mix.blockFill, (735u - 512u) * kBytesPerFrame);
  for (uint32_t frame = 0; frame < 735u - 512u; ++frame) {
    ASSERT_EQ(BlockFrame(frame), SampleFrame(2340, 2340)) << "frame " << frame;
  }
}

// The console's sound on the host's device, through SDL's silent driver; each test starts from an
// empty, stopped device queue, which then holds everything submitted.
class ConsoleVoiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { audio_test::UseDummyDriver(); }

  uint32_t QueuedBytes() { return SDL_GetQueuedAudioSize(voice_.GetVoice().GetDeviceId()); }

  ConsoleVoice voice_;
};

TEST_F(ConsoleVoiceTest, BlockIsQueuedOnlyWhileLessThan16KiBWait) {
  const std::vector<uint8_t> block(kAudioBlockBytes, 0x11);
  for (const uint32_t alreadyQueued : {ConsoleVoice::kQueueLimit - 1, ConsoleVoice::kQueueLimit}) {
    SCOPED_TRACE(alreadyQueued);
    SDL_ClearQueuedAudio(voice_.GetVoice().GetDeviceId());
    const std::vector<uint8_t> bytes(alreadyQueued, 0);
    vyr::audio::Buffer backlog(alreadyQueued);
    backlog.Lock();
    backlog.Add(bytes.data(), alreadyQueued);
    backlog.Unlock();
    voice_.GetVoice().SubmitBuffer(backlog);
    ASSERT_EQ(QueuedBytes(), alreadyQueued);

    voice_.Submit(block.data(), kAudioBlockBytes);

    const bool submitted = alreadyQueued < ConsoleVoice::kQueueLimit;
    EXPECT_EQ(QueuedBytes(), alreadyQueued + (submitted ? kAudioBlockBytes : 0));
  }
}

TEST_F(ConsoleVoiceTest, EnsurePlayingStartsAStoppedVoiceAndLeavesAPlayingOneAlone) {
  voice_.EnsurePlaying();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const double played = voice_.PlaybackSeconds();
  EXPECT_GE(played, 0.05);
  voice_.EnsurePlaying();
  EXPECT_GE(voice_.PlaybackSeconds(), played);

  voice_.Pause();
  const double atPause = voice_.PlaybackSeconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(voice_.PlaybackSeconds(), atPause);
  voice_.Resume();
  EXPECT_LT(voice_.PlaybackSeconds() - atPause, 0.2) << "the pause was counted as playing time";
}

}  // namespace
