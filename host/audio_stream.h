#pragma once

#include "console/sound/audio.h"
#include "vyr/audio/source.h"
#include "vyr/audio/stream_desc.h"

// The console's host stream as the audio engine sees it: 44,100 Hz, 16-bit stereo, handed over in
// 2048-byte blocks, with a device buffer of 1024 sample frames.
class VyrAudioStreamDesc : public vyr::audio::StreamDesc {
 public:
  int32_t GetFormatTag() const override { return 1; }
  int32_t GetNumStreams() const override { return 1; }
  int32_t GetNumChannels() const override { return 2; }
  int32_t GetSampleRate() const override { return kAudioSampleRate; }
  int32_t GetBitsPerSample() const override { return 16; }
  int32_t GetBlockSize() const override { return GetBitsPerSample() * GetNumChannels() / 8; }
  int32_t GetBufferSize() const override { return kAudioBlockBytes; }
  int32_t GetMaxBufferSize() const override { return kAudioBlockBytes; }
  int32_t GetDeviceSamples() const override { return 1024; }
};

// The pipeline pushes its blocks itself, so the source has nothing to do when asked.
class VyrAudioSource : public vyr::audio::Source {
 public:
  static constexpr int32_t kType = 1;

  explicit VyrAudioSource(const VyrAudioStreamDesc& streamDesc) : Source(streamDesc, kType) {}

  bool IsReady() const override { return true; }
  void Update() override {}
  void OnVoiceCreated(vyr::audio::Voice&) override {}
};
