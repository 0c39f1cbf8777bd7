#pragma once

#include <SDL2/SDL_audio.h>

#include <atomic>
#include <cstdint>

#include "vyr/audio/voice.h"

namespace vyr::audio {

// A voice on one SDL output device in queued mode: SDL converts to the device's format itself.
// The playback clock is wall-clock time while playing, not a count of samples the device took.
class VoiceSDL2 : public Voice {
 public:
  VoiceSDL2(Source& source, int32_t flags);
  ~VoiceSDL2() override;

  void SubmitBuffer(Buffer& buffer) override;
  void Play() override;
  void Stop() override;
  void Pause() override;
  void Resume() override;
  uint32_t GetQueuedSize() override;
  uint32_t GetPlaybackPosition() override;
  double GetPlaybackTime() override;
  void SetParam1(float value) override;
  void SetParam2(float value) override;
  void Update() override;

  SDL_AudioDeviceID GetDeviceId() const { return deviceId_; }

 private:
  static SDL_AudioFormat CreateFormatFlags(int32_t bitsPerSample);
  // Freezes the clock at the current playing time.
  void HoldClock();

  SDL_AudioSpec desired_{};
  SDL_AudioDeviceID deviceId_ = 0;
  // Ticks of the moment the clock would have read 0 had it never been held.
  std::atomic<uint64_t> startTime_{0};
  // Playing time, in ticks, at which a paused or stopped clock stands.
  std::atomic<uint64_t> heldTime_{0};
};

}  // namespace vyr::audio
