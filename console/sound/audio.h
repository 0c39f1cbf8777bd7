#pragma once

#include <cstdint>

// The audio sample pipeline: clocks the FM chip and the PSG, mixes them to 44,100 Hz stereo and
// queues the blocks on the host voice, whose playing time paces both emulation threads.
struct FmChip;

namespace vyr::audio {
class Buffer;
class VoiceSDL2;
}  // namespace vyr::audio

// The host stream: interleaved stereo, left first, signed 16-bit little-endian.
inline constexpr uint32_t kAudioSampleRate = 44100;
inline constexpr uint32_t kAudioBlockBytes = 2048;
// A block is dropped rather than queued while this many bytes (about 93 ms) still wait.
inline constexpr uint32_t kAudioQueueLimit = 0x4000;
// The FM chip's clock, and the 68000 clocks per output sample (7,670,400 / 44,100).
inline constexpr uint32_t kFmClock = 7670453;
inline constexpr double kClocksPerOutputSample = 173.93197278911563;
// One FM sample every 174 FM ticks: the countdown runs from this value to 0.
inline constexpr int32_t kFmTicksPerSample = 174;
// One PSG update every 16 PSG clocks.
inline constexpr int32_t kPsgClocksPerUpdate = 16;

// The clocks and held chip outputs, written only by the sound thread's ticks.
struct AudioMixState {
  int32_t fmCountdown = kFmTicksPerSample - 1;
  int16_t fmLeft = 0;
  int16_t fmRight = 0;
  int32_t psgDivider = 0;
  uint16_t psgLeft = 0;
  uint16_t psgRight = 0;
  double mixerAccumulator = 0.0;
};

inline AudioMixState audioMix;

// Creates the engine, the voice (stopped) and the block being filled (locked, empty). Once, while
// the console is built, before either emulation thread starts.
void audioInit();

// The rare steps of the ticks below: an FM sample, a PSG update, an output sample frame.
void audioFmSample();
void audioPsgSample();
void audioOutputFrame();
// What psgTick does on its 16th call, `count` times in a row, for a caller that holds the PSG
// (see psgLock) and counts the ticks itself.
void audioPsgSamples(uint32_t count);

// The sound thread's clocks: one fmTick per 7 master clocks, one psgTick per 15, one mixerTick per
// 68000 clock of the frames that are heard. Over 7.6 million calls each a second, so the common
// path is inline and touches one counter.
inline void fmTick() {
  if (audioMix.fmCountdown != 0) {
    --audioMix.fmCountdown;
    return;
  }
  audioFmSample();
}

inline void psgTick() {
  if (++audioMix.psgDivider < kPsgClocksPerUpdate) return;
  audioPsgSample();
}

inline void mixerTick() {
  audioMix.mixerAccumulator += 1.0;
  if (audioMix.mixerAccumulator >= kClocksPerOutputSample) audioOutputFrame();
}

// The 68000 thread starts the voice when it is not playing; pause and resume keep its clock.
void ensurePlaying();
void pauseAudio();
void resumeAudio();
// Seconds the voice has played, pauses left out; 0.0 before audioInit.
double playbackSeconds();

// The FM chip: null until the sound thread's first FM sample creates it. Read from both emulation
// threads.
FmChip* audioFmChip();

// The sound frame holds the sound chips from its start to its end: the PSG (see psgLock) and the
// FM chip from the moment it exists. Its own accesses then skip the chips' locks, and the other
// thread's wait until it lets go.
void audioHoldChips();
void audioReleaseChips();
// One access to an FM port, from either thread: under the chip's lock unless this thread holds
// the chip already.
void audioFmWrite(uint8_t port, uint8_t value);
void audioFmRead(uint8_t port, uint8_t* value);

// For tests and tools: the voice and the block being filled (null before audioInit).
vyr::audio::VoiceSDL2* audioVoice();
vyr::audio::Buffer* audioBlock();

// Where full blocks go in place of the voice, for a host that keeps every sample and has no
// device to pace it (the headless runner): the sink sees each block's bytes once, before the
// block is emptied. Null, the start value, queues blocks on the voice. Set before the sound
// side runs.
using AudioBlockSink = void (*)(const uint8_t* bytes, uint32_t count, void* context);
void audioSetBlockSink(AudioBlockSink sink, void* context);
