#include "vyr/audio/voice_sdl2.h"

#include <string>

#include "vyr/audio/silent_driver.h"
#include "vyr/debug/debug.h"
#include "vyr/time/time.h"

namespace vyr::audio {

namespace {

std::string OpenFailure() {
  return std::string("VoiceSDL2::VoiceSDL2() - SDL_OpenAudioDevice() failed with error: ") + SDL_GetError();
}

}  // namespace

VoiceSDL2::VoiceSDL2(Source& source, int32_t flags) : Voice(source, flags) {
  const StreamDesc& desc = source.GetStreamDesc();
  desired_.format = CreateFormatFlags(desc.GetBitsPerSample());
  desired_.channels = static_cast<Uint8>(desc.GetNumChannels());
  desired_.freq = desc.GetSampleRate();
  desired_.samples = static_cast<Uint16>(desc.GetDeviceSamples());
  desired_.callback = nullptr;  // queued mode
  desired_.userdata = this;

  // No allowed changes: SDL converts our format to whatever the device wants.
  auto open = [this] {
    SDL_AudioSpec obtained{};
    return SDL_OpenAudioDevice(nullptr, 0, &desired_, &obtained, 0);
  };
  deviceId_ = open();
  if (deviceId_ == 0 && !IsOnSilentDriver() && SwitchToSilentDriver(OpenFailure())) deviceId_ = open();
  if (deviceId_ == 0) vyr::debug::error << OpenFailure() << vyr::debug::end;

  param1_ = 1.0f;
  param2_ = 1.0f;
  source.OnVoiceCreated(*this);
}

// Closing keeps a destroyed voice's device from playing on, with its SDL thread, for the rest of
// the process.
VoiceSDL2::~VoiceSDL2() {
  if (deviceId_ != 0) SDL_CloseAudioDevice(deviceId_);
}

SDL_AudioFormat VoiceSDL2::CreateFormatFlags(int32_t bitsPerSample) {
  switch (bitsPerSample) {
    case 8: return AUDIO_S8;
    case 16: return AUDIO_S16LSB;
    case 32: return AUDIO_S32LSB;
  }
  vyr::debug::error << "VoiceSDL2::CreateFormatFlags() - Unsupported bits per sample: " << bitsPerSample
                    << vyr::debug::end;
  return 0;
}

void VoiceSDL2::SubmitBuffer(Buffer& buffer) {
  buffer.Lock();
  if (SDL_QueueAudio(deviceId_, buffer.Get(0), buffer.GetSize()) < 0) {
    // Not ended on purpose: the block is lost, play goes on, and the text leads the next report.
    vyr::debug::error << "VoiceSDL2::SubmitBuffer() - SDL_QueueAudio() failed: " << SDL_GetError();
  }
  buffer.Unlock();
}

void VoiceSDL2::HoldClock() {
  heldTime_.store(vyr::time::GetSystemTicks() - startTime_.load(std::memory_order_relaxed),
                  std::memory_order_relaxed);
}

void VoiceSDL2::Play() {
  startTime_.store(vyr::time::GetSystemTicks(), std::memory_order_relaxed);
  SDL_PauseAudioDevice(deviceId_, 0);
  SetState(Playing);
}

// A stopped voice's clock stands where it stopped, as a paused one's does.
void VoiceSDL2::Stop() {
  if (GetState() == Playing) HoldClock();
  SDL_PauseAudioDevice(deviceId_, 1);
  SetState(Stopped);
}

// Only a playing voice pauses and only a paused one resumes: pausing a voice that never played
// would otherwise start its clock at the tick counter's origin, and the emulation threads would
// then owe hours of frames.
void VoiceSDL2::Pause() {
  if (GetState() != Playing) return;
  HoldClock();
  SDL_PauseAudioDevice(deviceId_, 1);
  SetState(Paused);
}

void VoiceSDL2::Resume() {
  if (GetState() != Paused) return;
  startTime_.store(vyr::time::GetSystemTicks() - heldTime_.load(std::memory_order_relaxed),
                   std::memory_order_relaxed);
  SDL_PauseAudioDevice(deviceId_, 0);
  SetState(Playing);
}

uint32_t VoiceSDL2::GetQueuedSize() { return SDL_GetQueuedAudioSize(deviceId_); }

// A reader on another thread may see the state of just before a Play, Pause or Resume, and then
// reads the time of that moment; it never mixes the old state with the new start time, which
// could put the start after the moment measured.
double VoiceSDL2::GetPlaybackTime() {
  if (GetState() == Playing) {
    const uint64_t start = startTime_.load(std::memory_order_relaxed);
    return vyr::time::TicksToSeconds(vyr::time::GetSystemTicks() - start);
  }
  return vyr::time::TicksToSeconds(heldTime_.load(std::memory_order_relaxed));
}

uint32_t VoiceSDL2::GetPlaybackPosition() {
  // Through 64 bits, so a count beyond 32 bits wraps instead of being undefined.
  const double samples = GetPlaybackTime() * source_.GetStreamDesc().GetSampleRate();
  return static_cast<uint32_t>(static_cast<uint64_t>(samples));
}

void VoiceSDL2::SetParam1(float value) { param1_ = value; }

void VoiceSDL2::SetParam2(float value) { param2_ = value; }

void VoiceSDL2::Update() {}

}  // namespace vyr::audio
