#pragma once

#include <cstdlib>

#include "vyr/audio/source.h"
#include "vyr/audio/stream_desc.h"

namespace audio_test {

// A 44,100 Hz stereo stream whose sample width a test chooses.
class TestStreamDesc : public vyr::audio::StreamDesc {
 public:
  explicit TestStreamDesc(int32_t bitsPerSample = 16) : bits_(bitsPerSample) {}
  int32_t GetFormatTag() const override { return 1; }
  int32_t GetNumStreams() const override { return 1; }
  int32_t GetNumChannels() const override { return 2; }
  int32_t GetSampleRate() const override { return 44100; }
  int32_t GetBitsPerSample() const override { return bits_; }
  int32_t GetBlockSize() const override { return bits_ / 4; }
  int32_t GetBufferSize() const override { return 2048; }
  int32_t GetMaxBufferSize() const override { return 2048; }
  int32_t GetDeviceSamples() const override { return 1024; }

 private:
  int32_t bits_;
};

class TestSource : public vyr::audio::Source {
 public:
  explicit TestSource(const vyr::audio::StreamDesc& desc) : Source(desc, 1) {}
  bool IsReady() const override { return true; }
  void Update() override {}
  void OnVoiceCreated(vyr::audio::Voice& voice) override { createdVoice = &voice; }

  vyr::audio::Voice* createdVoice = nullptr;
};

// Tests never reach a real sound card: the silent driver drains at the real rate.
inline void UseDummyDriver() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

}  // namespace audio_test
