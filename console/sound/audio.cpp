/*
 * Produces the console's audio from per-clock ticks. fmTick counts down and takes one FM sample
 * every kFmTicksPerSample calls, psgTick updates the PSG every kPsgClocksPerUpdate calls, and
 * mixerTick adds one clock per call; once kClocksPerOutputSample is reached, it appends a stereo
 * frame mixed from the latest FM and PSG values to a block that is handed to the host when full.
 * The FM chip is made on first use and published through an atomic pointer. audioHoldChips locks
 * the PSG and then the FM chip for the sound side, audioReleaseChips unlocks them in reverse, and
 * while they are held, sound-side FM calls use the Locked variants.
 */
#include "console/sound/audio.h"

#include <atomic>

#include "console/console.h"
#include "console/sound/psg.h"
#include "console/sound/ym2612.h"

namespace {

// Each side is one 16-bit little-endian sample: FM -1 with PSG 2 gives 0x0001, low byte first.
void appendSide(uint8_t*& out, int16_t fm, uint16_t psg) {
  // Wraps rather than saturates, as the console's own mixing does.
  const uint16_t sample = static_cast<uint16_t>(static_cast<uint16_t>(fm) + psg);
  *out++ = static_cast<uint8_t>(sample);
  *out++ = static_cast<uint8_t>(sample >> 8);
}

}  // namespace

ConsoleFm::~ConsoleFm() { fmDestroy(chip.load()); }

void fmTick(Console& console) {
  AudioMixState& mix = console.audio;
  if (mix.fmCountdown != 0) {
    --mix.fmCountdown;
    return;
  }
  audioFmSample(console);
}

void psgTick(Console& console) {
  if (++console.audio.psgDivider < kPsgClocksPerUpdate) return;
  audioPsgSample(console);
}

void mixerTick(Console& console) {
  console.audio.mixerAccumulator += 1.0;
  if (console.audio.mixerAccumulator >= kClocksPerOutputSample) audioOutputFrame(console);
}

void audioFmSample(Console& console) {
  AudioMixState& mix = console.audio;
  SoundSide& side = console.sound;
  // Reset to one less than the period because fmTick decrements that many times before sampling
  // again, which gives one sample every kFmTicksPerSample ticks.
  mix.fmCountdown = kFmTicksPerSample - 1;
  FmChip* chip = console.fm.chip.load(std::memory_order_relaxed);
  if (chip == nullptr) {
    // A chip that could not be made is asked for again at the next sample.
    chip = fmCreate(kFmClock, kAudioSampleRate, &console.diagnostics);
    if (chip == nullptr) return;
    // While chips are held, the new chip is locked before it is published and is recorded as held,
    // so audioReleaseChips unlocks it too.
    if (side.holdsChips) {
      fmLock(chip).lock();
      side.heldFmChip = chip;
    }
    console.fm.chip.store(chip, std::memory_order_release);
  }
  int16_t* sides[2] = {&mix.fmLeft, &mix.fmRight};
  // The held chip's lock is already taken, so its Locked call is used.
  if (chip == side.heldFmChip) {
    fmGenerateOutputLocked(chip, 1, sides);
  } else {
    QV_YM2612_generateOutput(chip, 1, sides);
  }
}

void audioPsgSample(Console& console) {
  AudioMixState& mix = console.audio;
  mix.psgDivider = 0;
  psgUpdate(console.psg);
  // The same PSG output is used for both sides.
  mix.psgLeft = psgOutput(console.psg);
  mix.psgRight = psgOutput(console.psg);
}

void audioPsgSamples(Console& console, uint32_t count) {
  AudioMixState& mix = console.audio;
  psgUpdateLocked(console.psg, count);
  mix.psgLeft = psgOutput(console.psg);
  mix.psgRight = psgOutput(console.psg);
}

// A full block goes to the host, which may queue it on a device, keep it or drop it.
void audioOutputFrame(Console& console) {
  AudioMixState& mix = console.audio;
  // Subtracting rather than zeroing keeps the fractional remainder, so output frames keep their
  // average spacing.
  mix.mixerAccumulator -= kClocksPerOutputSample;
  uint8_t* out = mix.block + mix.blockFill;
  appendSide(out, mix.fmLeft, mix.psgLeft);
  appendSide(out, mix.fmRight, mix.psgRight);
  mix.blockFill += 4;
  if (mix.blockFill == kAudioBlockBytes) {
    const ConsoleHost& host = console.host;
    if (host.audio != nullptr) host.audio(host.context, mix.block, kAudioBlockBytes);
    mix.blockFill = 0;
  }
}

FmChip* audioFmChip(const Console& console) { return console.fm.chip.load(std::memory_order_acquire); }

void audioHoldChips(Console& console) {
  SoundSide& side = console.sound;
  console.psg.lock.lock();
  side.holdsChips = true;
  side.heldFmChip = audioFmChip(console);
  if (side.heldFmChip != nullptr) fmLock(side.heldFmChip).lock();
}

void audioReleaseChips(Console& console) {
  SoundSide& side = console.sound;
  if (side.heldFmChip != nullptr) fmLock(side.heldFmChip).unlock();
  side.heldFmChip = nullptr;
  side.holdsChips = false;
  console.psg.lock.unlock();
}

void audioFmWrite(Console& console, ConsoleSide side, uint8_t port, uint8_t value) {
  FmChip* chip = audioFmChip(console);
  // The Locked path is taken only on the sound side, and only for the chip that side holds; every
  // other caller goes through fmWritePort.
  if (chip != nullptr && side == ConsoleSide::kSound && chip == console.sound.heldFmChip) {
    fmWritePortLocked(chip, &console.diagnostics, port, value);
  } else {
    fmWritePort(chip, &console.diagnostics, port, value);
  }
}

void audioFmRead(Console& console, ConsoleSide side, uint8_t port, uint8_t* value) {
  FmChip* chip = audioFmChip(console);
  if (chip != nullptr && side == ConsoleSide::kSound && chip == console.sound.heldFmChip) {
    fmReadPortLocked(chip, &console.diagnostics, port, value);
  } else {
    fmReadPort(chip, &console.diagnostics, port, value);
  }
}
