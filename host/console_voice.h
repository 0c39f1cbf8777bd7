#pragma once

#include <cstdint>

#include "host/audio_stream.h"
#include "vyr/audio/buffer.h"
#include "vyr/audio/engine_sdl2.h"
#include "vyr/audio/voice_sdl2.h"

// The console's sound on the host's audio device: the engine, one voice and the block that
// carries each of the console's audio blocks to it. Its playing time is the clock that paces the
// program's emulation threads (see VoiceClock).
class ConsoleVoice {
 public:
  // A block is dropped rather than queued while this many bytes (about 93 ms) still wait: sound is
  // lost rather than played late.
  static constexpr uint32_t kQueueLimit = 0x4000;

  // Opens the device (or SDL's silent driver when none opens); the voice stands stopped.
  ConsoleVoice();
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

  vyr::audio::VoiceSDL2& GetVoice() { return *voice_; }

 private:
  vyr::audio::EngineSDL2 engine_;
  VyrAudioStreamDesc streamDesc_;
  VyrAudioSource source_{streamDesc_};
  vyr::audio::VoiceSDL2* voice_;
  vyr::audio::Buffer block_{kAudioBlockBytes};
};
