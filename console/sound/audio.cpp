#include "console/sound/audio.h"

#include <atomic>

#include "console/sound/audio_stream.h"
#include "console/sound/psg.h"
#include "console/sound/ym2612.h"
#include "vyr/audio/buffer.h"
#include "vyr/audio/engine_sdl2.h"
#include "vyr/audio/voice_sdl2.h"

namespace {

constexpr int32_t kVoiceFlags = 1;

// The audio objects live until the process ends, so the emulation threads never see them go.
struct AudioOutput {
  vyr::audio::EngineSDL2 engine;
  VyrAudioStreamDesc streamDesc;
  VyrAudioSource source{streamDesc};
  vyr::audio::VoiceSDL2* voice = nullptr;
  vyr::audio::Buffer block{kAudioBlockBytes};
};

AudioOutput* output = nullptr;
std::atomic<FmChip*> fmChip{nullptr};
// What this thread holds (see audioHoldChips): whether it holds the chips, and the FM chip it has
// taken, null before the chip exists.
thread_local bool holdsChips = false;
thread_local FmChip* heldFmChip = nullptr;
AudioBlockSink blockSink = nullptr;
void* blockSinkContext = nullptr;

void appendSide(uint8_t*& out, int16_t fm, uint16_t psg) {
  // Wraps rather than saturates, as the console's own mixing does.
  const uint16_t sample = static_cast<uint16_t>(static_cast<uint16_t>(fm) + psg);
  *out++ = static_cast<uint8_t>(sample);
  *out++ = static_cast<uint8_t>(sample >> 8);
}

// A full block is queued unless the device is already well ahead, in which case it is dropped:
// sound is lost rather than played late.
void flushBlock() {
  vyr::audio::Buffer& block = output->block;
  if (blockSink != nullptr) {
    blockSink(block.Get(0), block.GetSize(), blockSinkContext);
  } else {
    block.Unlock();
    if (output->voice->GetQueuedSize() < kAudioQueueLimit) output->voice->SubmitBuffer(block);
    block.Lock();
  }
  block.Reset();
}

}  // namespace

void audioInit() {
  output = new AudioOutput;
  output->voice = static_cast<vyr::audio::VoiceSDL2*>(output->engine.CreateVoice(output->source, kVoiceFlags));
  output->block.Lock();
  output->block.Clear();
}

void audioFmSample() {
  audioMix.fmCountdown = kFmTicksPerSample - 1;
  FmChip* chip = fmChip.load(std::memory_order_relaxed);
  if (chip == nullptr) {
    // A chip that could not be made is asked for again at the next sample.
    chip = QV_YM2612_create(kFmClock, kAudioSampleRate);
    if (chip == nullptr) return;
    if (holdsChips) {
      fmLock(chip).lock();
      heldFmChip = chip;
    }
    fmChip.store(chip, std::memory_order_release);
  }
  int16_t* sides[2] = {&audioMix.fmLeft, &audioMix.fmRight};
  if (chip == heldFmChip) {
    fmGenerateOutputLocked(chip, 1, sides);
  } else {
    QV_YM2612_generateOutput(chip, 1, sides);
  }
}

void audioPsgSample() {
  audioMix.psgDivider = 0;
  psgUpdate();
  audioMix.psgLeft = psgOutput();
  audioMix.psgRight = psgOutput();
}

void audioPsgSamples(uint32_t count) {
  psgUpdateLocked(count);
  audioMix.psgLeft = psgOutput();
  audioMix.psgRight = psgOutput();
}

void audioOutputFrame() {
  audioMix.mixerAccumulator -= kClocksPerOutputSample;
  uint8_t frame[4];
  uint8_t* out = frame;
  appendSide(out, audioMix.fmLeft, audioMix.psgLeft);
  appendSide(out, audioMix.fmRight, audioMix.psgRight);
  output->block.Add(frame, sizeof frame);
  if (output->block.GetSize() == kAudioBlockBytes) flushBlock();
}

void ensurePlaying() {
  if (output->voice->GetState() != vyr::audio::Voice::Playing) output->voice->Play();
}

void pauseAudio() { output->voice->Pause(); }

void resumeAudio() { output->voice->Resume(); }

double playbackSeconds() { return output != nullptr ? output->voice->GetPlaybackTime() : 0.0; }

FmChip* audioFmChip() { return fmChip.load(std::memory_order_acquire); }

void audioHoldChips() {
  psgLock().lock();
  holdsChips = true;
  heldFmChip = audioFmChip();
  if (heldFmChip != nullptr) fmLock(heldFmChip).lock();
}

void audioReleaseChips() {
  if (heldFmChip != nullptr) fmLock(heldFmChip).unlock();
  heldFmChip = nullptr;
  holdsChips = false;
  psgLock().unlock();
}

void audioFmWrite(uint8_t port, uint8_t value) {
  FmChip* chip = audioFmChip();
  if (chip != nullptr && chip == heldFmChip) {
    fmWritePortLocked(chip, port, value);
  } else {
    fmWritePort(chip, port, value);
  }
}

void audioFmRead(uint8_t port, uint8_t* value) {
  FmChip* chip = audioFmChip();
  if (chip != nullptr && chip == heldFmChip) {
    fmReadPortLocked(chip, port, value);
  } else {
    fmReadPort(chip, port, value);
  }
}

vyr::audio::VoiceSDL2* audioVoice() { return output != nullptr ? output->voice : nullptr; }

vyr::audio::Buffer* audioBlock() { return output != nullptr ? &output->block : nullptr; }

void audioSetBlockSink(AudioBlockSink sink, void* context) {
  blockSink = sink;
  blockSinkContext = context;
}
