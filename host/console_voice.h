#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "host/audio_stream.h"
#include "vyr/audio/buffer.h"
#include "vyr/audio/engine_sdl2.h"
#include "vyr/audio/voice_sdl2.h"
#include "vyr/thread/thread.h"

// The console's sound on the host's audio device: the engine, one voice and the block that
// carries each of the console's audio blocks to it. Its playing time is the clock that paces the
// program's emulation threads (see VoiceClock). A thread of its own ("Audio_Device") watches the
// device and finds a new one when it goes, so neither emulation thread ever waits for a device
// to open or close.
class ConsoleVoice {
 public:
  // A block is dropped rather than queued while this many bytes (about 93 ms) still wait: sound is
  // lost rather than played late.
  static constexpr uint32_t kQueueLimit = 0x4000;
  // How often the device is looked at.
  static constexpr double kWatchSeconds = 0.1;

  // Opens the device (the voice goes on without one when none opens); the voice stands stopped.
  ConsoleVoice();
  // Ends the watch before the voice goes.
  ~ConsoleVoice();
  ConsoleVoice(const ConsoleVoice&) = delete;
  ConsoleVoice& operator=(const ConsoleVoice&) = delete;

  // One of the console's audio blocks (see ConsoleHost::audio), on the thread that runs the sound
  // side.
  void Submit(const uint8_t* bytes, uint32_t count);

  // Starts the voice when it is not playing; pause and resume keep its clock.
  void EnsurePlaying();
  void Pause();
  void Resume();
  // Seconds the voice has played, pauses left out.
  double PlaybackSeconds();

  // True once for every time the sound has gone since the last call (a device missing at the
  // start counts): the player is told once, not at every failed attempt to find a new one.
  bool TakeSilenceNotice();
  // Blocks go to a device.
  bool HasSound() { return voice_->GetDeviceId() != 0; }

  vyr::audio::VoiceSDL2& GetVoice() { return *voice_; }

 private:
  class DeviceWatch : public vyr::thread::Thread {
   public:
    explicit DeviceWatch(vyr::audio::VoiceSDL2& voice) : Thread("Audio_Device"), voice_(voice) {}
    void Stop();

   protected:
    void Entry() override;

   private:
    vyr::audio::VoiceSDL2& voice_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopRequested_ = false;
  };

  vyr::audio::EngineSDL2 engine_;
  VyrAudioStreamDesc streamDesc_;
  VyrAudioSource source_{streamDesc_};
  vyr::audio::VoiceSDL2* voice_;
  vyr::audio::Buffer block_{kAudioBlockBytes};
  uint32_t silencesTold_ = 0;
  DeviceWatch watch_{*voice_};
};
