#pragma once

#include <atomic>
#include <cstdint>

// The audio sample pipeline: clocks the FM chip and the PSG, mixes them to 44,100 Hz stereo and
// hands each full block to the host (see ConsoleHost::audio).
struct Console;
struct FmChip;

// The host stream: interleaved stereo, left first, signed 16-bit little-endian.
inline constexpr uint32_t kAudioSampleRate = 44100;
inline constexpr uint32_t kAudioBlockBytes = 2048;
// The FM chip's clock, and the 68000 clocks per output sample (7,670,400 / 44,100).
inline constexpr uint32_t kFmClock = 7670453;
inline constexpr double kClocksPerOutputSample = 173.93197278911563;
// One FM sample every 174 FM ticks: the countdown runs from this value to 0.
inline constexpr int32_t kFmTicksPerSample = 174;
// One PSG update every 16 PSG clocks.
inline constexpr int32_t kPsgClocksPerUpdate = 16;

// The clocks, the held chip outputs and the block being filled, written only by the sound side.
struct AudioMixState {
  int32_t fmCountdown = kFmTicksPerSample - 1;
  int16_t fmLeft = 0;
  int16_t fmRight = 0;
  int32_t psgDivider = 0;
  uint16_t psgLeft = 0;
  uint16_t psgRight = 0;
  double mixerAccumulator = 0.0;
  uint32_t blockFill = 0;
  uint8_t block[kAudioBlockBytes] = {};

  bool operator==(const AudioMixState&) const = default;
};

// The console's FM chip: none until the sound side's first FM sample creates it, then the same
// one for the console's life. Read from both sides.
struct ConsoleFm {
  std::atomic<FmChip*> chip{nullptr};

  ConsoleFm() = default;
  ConsoleFm(const ConsoleFm&) = delete;
  ConsoleFm& operator=(const ConsoleFm&) = delete;
  ~ConsoleFm();
};

// Which side of the console makes an access: the 68000 side (the CPU, its DMA, its window onto
// the Z80's area) or the sound side (the Z80 and the sound frame).
enum class ConsoleSide : uint8_t { kM68k, kSound };

// The rare steps of the ticks below: an FM sample, a PSG update, an output sample frame.
void audioFmSample(Console& console);
void audioPsgSample(Console& console);
void audioOutputFrame(Console& console);
// What psgTick does on its 16th call, `count` times in a row, for a caller that holds the PSG
// (see ConsolePsg) and counts the ticks itself.
void audioPsgSamples(Console& console, uint32_t count);

// The sound side's clocks: one fmTick per 7 master clocks, one psgTick per 15, one mixerTick per
// 68000 clock of the frames that are heard. The sound frame makes only the calls that do more
// than count and counts the others itself (see sound_loop.cpp).
void fmTick(Console& console);
void psgTick(Console& console);
void mixerTick(Console& console);

// The FM chip, null before it exists.
FmChip* audioFmChip(const Console& console);

// The sound frame holds the sound chips from its start to its end: the PSG and the FM chip from
// the moment it exists. Its own accesses then skip the chips' locks, and the 68000 side's wait
// until it lets go. Sound side only.
void audioHoldChips(Console& console);
void audioReleaseChips(Console& console);
// One access to an FM port: under the chip's lock unless the side making it holds the chip.
void audioFmWrite(Console& console, ConsoleSide side, uint8_t port, uint8_t value);
void audioFmRead(Console& console, ConsoleSide side, uint8_t port, uint8_t* value);
