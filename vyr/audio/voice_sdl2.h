#pragma once

#include <SDL2/SDL_audio.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "vyr/audio/voice.h"

namespace vyr::audio {

// A voice on SDL's default output device in queued mode: SDL converts to the device's format
// itself. The playback clock is wall-clock time while playing, not a count of samples the device
// took, so it runs on unchanged when the device goes and when another takes its place: what it
// paces never sees the switch.
//
// The device may be missing from the start or go away while the voice plays (headphones pulled
// out, the sound server gone). The voice then plays on without one: blocks submitted are dropped.
// Update, called every so often by the owner, notices a device SDL reports gone or whose queue no
// longer drains, and tries to open the default device again every few seconds. A device found
// starts with an empty queue in the voice's state, so the sound goes on from the next block
// submitted, without a burst of old ones. Looking afresh may restart SDL's audio driver (when it
// never opened a device), which closes every device of the process: one voice per process.
class VoiceSDL2 : public Voice {
 public:
  static constexpr double kRetrySeconds = 3.0;
  // A playing device that takes nothing from a queue holding samples for this long is gone.
  static constexpr double kStallSeconds = 2.0;

  VoiceSDL2(Source& source, int32_t flags);
  ~VoiceSDL2() override;

  void SubmitBuffer(Buffer& buffer) override;
  void Play() override;
  void Stop() override;
  void Pause() override;
  void Resume() override;
  // 0 without a device.
  uint32_t GetQueuedSize() override;
  uint32_t GetPlaybackPosition() override;
  double GetPlaybackTime() override;
  void SetParam1(float value) override;
  void SetParam2(float value) override;
  // Watches the device and looks for a new one; on a thread of the owner's, never the ones that
  // submit or read the clock, as opening and closing a device may take a while.
  void Update() override;

  // 0 while the voice has no device.
  SDL_AudioDeviceID GetDeviceId();
  // Times the voice has been left without sound: a device that did not open at first, a device
  // lost with no other to take its place.
  uint32_t GetSilences() const { return silences_.load(); }

 private:
  static SDL_AudioFormat CreateFormatFlags(int32_t bitsPerSample);
  // Freezes the clock at the current playing time.
  void HoldClock();
  SDL_AudioDeviceID OpenDevice();
  // Applies the voice's state to the device; with the device lock held.
  void FollowState(SDL_AudioDeviceID device);
  // The reason the device counts as gone, or null; with the device lock held.
  const char* LossReason(uint64_t now);
  // True when a device opened.
  bool Reopen(uint64_t now);

  SDL_AudioSpec desired_{};
  // Ticks of the moment the clock would have read 0 had it never been held.
  std::atomic<uint64_t> startTime_{0};
  // Playing time, in ticks, at which a paused or stopped clock stands.
  std::atomic<uint64_t> heldTime_{0};

  // Taken around every use of the device and every change of the state, so that Update never
  // closes a device under another thread's call on it, and a device it opens takes the state the
  // voice has. Never held while a device opens or closes: the sound thread waits only for quick
  // calls.
  std::mutex deviceLock_;
  SDL_AudioDeviceID deviceId_ = 0;
  // Bytes handed to the device since it opened, against which Update measures its draining.
  uint64_t bytesQueued_ = 0;

  // Update's own.
  uint64_t bytesDrained_ = 0;
  uint64_t lastDrainTime_ = 0;
  uint64_t lastAttemptTime_ = 0;
  // A device has opened on the driver SDL runs now.
  bool driverOpened_ = false;
  std::atomic<uint32_t> silences_{0};
};

}  // namespace vyr::audio
