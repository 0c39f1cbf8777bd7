#include "vyr/audio/voice_sdl2.h"

#include <SDL2/SDL.h>

#include <string>

#include "vyr/audio/silence_report.h"
#include "vyr/debug/debug.h"
#include "vyr/time/time.h"

namespace vyr::audio {

namespace {

std::string OpenFailure() {
  return std::string("VoiceSDL2::VoiceSDL2() - SDL_OpenAudioDevice() failed with error: ") + SDL_GetError();
}

bool HasPassed(uint64_t since, uint64_t now, double seconds) {
  return vyr::time::TicksToSeconds(now - since) >= seconds;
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

  deviceId_ = OpenDevice();
  driverOpened_ = deviceId_ != 0;
  if (deviceId_ == 0) {
    silences_.store(1);
    // A driver that did not start at all has been reported by the engine already.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) ReportPlayingSilent(OpenFailure());
  }
  lastAttemptTime_ = vyr::time::GetSystemTicks();
  lastDrainTime_ = lastAttemptTime_;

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

// No allowed changes: SDL converts our format to whatever the device wants. A device opens
// paused.
SDL_AudioDeviceID VoiceSDL2::OpenDevice() {
  SDL_AudioSpec obtained{};
  return SDL_OpenAudioDevice(nullptr, 0, &desired_, &obtained, 0);
}

void VoiceSDL2::FollowState(SDL_AudioDeviceID device) {
  if (device != 0) SDL_PauseAudioDevice(device, GetState() == Playing ? 0 : 1);
}

void VoiceSDL2::SubmitBuffer(Buffer& buffer) {
  buffer.Lock();
  {
    std::lock_guard lock(deviceLock_);
    if (deviceId_ != 0) {
      if (SDL_QueueAudio(deviceId_, buffer.Get(0), buffer.GetSize()) < 0) {
        // Not ended on purpose: the block is lost, play goes on, and the text leads the next report.
        vyr::debug::error << "VoiceSDL2::SubmitBuffer() - SDL_QueueAudio() failed: " << SDL_GetError();
      } else {
        bytesQueued_ += buffer.GetSize();
      }
    }
  }
  buffer.Unlock();
}

void VoiceSDL2::HoldClock() {
  heldTime_.store(vyr::time::GetSystemTicks() - startTime_.load(std::memory_order_relaxed),
                  std::memory_order_relaxed);
}

void VoiceSDL2::Play() {
  std::lock_guard lock(deviceLock_);
  startTime_.store(vyr::time::GetSystemTicks(), std::memory_order_relaxed);
  SetState(Playing);
  FollowState(deviceId_);
}

// A stopped voice's clock stands where it stopped, as a paused one's does.
void VoiceSDL2::Stop() {
  std::lock_guard lock(deviceLock_);
  if (GetState() == Playing) HoldClock();
  SetState(Stopped);
  FollowState(deviceId_);
}

// Only a playing voice pauses and only a paused one resumes: pausing a voice that never played
// would otherwise start its clock at the tick counter's origin, and the emulation threads would
// then owe hours of frames.
void VoiceSDL2::Pause() {
  std::lock_guard lock(deviceLock_);
  if (GetState() != Playing) return;
  HoldClock();
  SetState(Paused);
  FollowState(deviceId_);
}

void VoiceSDL2::Resume() {
  std::lock_guard lock(deviceLock_);
  if (GetState() != Paused) return;
  startTime_.store(vyr::time::GetSystemTicks() - heldTime_.load(std::memory_order_relaxed),
                   std::memory_order_relaxed);
  SetState(Playing);
  FollowState(deviceId_);
}

uint32_t VoiceSDL2::GetQueuedSize() {
  std::lock_guard lock(deviceLock_);
  return deviceId_ != 0 ? SDL_GetQueuedAudioSize(deviceId_) : 0;
}

SDL_AudioDeviceID VoiceSDL2::GetDeviceId() {
  std::lock_guard lock(deviceLock_);
  return deviceId_;
}

// A reader on another thread may see the state of just before a Play, Pause or Resume, and then
// reads the time of that moment; it never mixes the old state with the new start time, which
// could put the start after the moment measured. The clock takes no lock: the threads it paces
// never wait for the device.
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

// SDL reports a device it lost as stopped (the moment it also sends SDL_AUDIODEVICEREMOVED),
// and from then on drains its queue in real time into nothing. A device that stopped taking
// samples without a word (a driver stuck on a server that no longer answers) is caught by its
// queue: bytes handed over minus bytes waiting is what it took.
const char* VoiceSDL2::LossReason(uint64_t now) {
  if (SDL_GetAudioDeviceStatus(deviceId_) == SDL_AUDIO_STOPPED) return "SDL reports it disconnected";
  const uint32_t queued = SDL_GetQueuedAudioSize(deviceId_);
  const uint64_t drained = bytesQueued_ - queued;
  if (GetState() != Playing || queued == 0 || drained != bytesDrained_) {
    bytesDrained_ = drained;
    lastDrainTime_ = now;
    return nullptr;
  }
  return HasPassed(lastDrainTime_, now, kStallSeconds) ? "its queue no longer drains" : nullptr;
}

void VoiceSDL2::Update() {
  const uint64_t now = vyr::time::GetSystemTicks();
  SDL_AudioDeviceID lost = 0;
  const char* reason = nullptr;
  bool silent = false;
  {
    std::lock_guard lock(deviceLock_);
    if (deviceId_ != 0) reason = LossReason(now);
    if (reason != nullptr) {
      lost = deviceId_;
      deviceId_ = 0;
    }
    silent = deviceId_ == 0;
  }
  if (lost != 0) {
    SDL_CloseAudioDevice(lost);
    // Looked for at once: another device may already stand in (the speakers for the headphones),
    // and then the sound has not gone.
    const std::string gone = std::string("VoiceSDL2::Update() - The sound device is gone (") + reason + ")";
    if (Reopen(now)) {
      vyr::debug::PrintLine(gone + "; the sound goes on on the default device");
    } else {
      silences_.fetch_add(1);
      ReportPlayingSilent(gone);
    }
  } else if (silent && HasPassed(lastAttemptTime_, now, kRetrySeconds) && Reopen(now)) {
    vyr::debug::PrintLine(std::string("VoiceSDL2::Update() - Sound plays again on SDL's \"") +
                          SDL_GetCurrentAudioDriver() + "\" audio driver");
  }
}

// The sound goes on from the blocks submitted after this: the new device's queue is empty, so
// nothing of what was submitted while the voice had no device is heard late.
bool VoiceSDL2::Reopen(uint64_t now) {
  lastAttemptTime_ = now;
  SDL_AudioDeviceID device = OpenDevice();
  if (device == 0 && !driverOpened_) {
    // The driver SDL fell back on when no sound server answered at the start (or none at all) is
    // started again, so that a server that has come since gets its chance. A driver that did open
    // a device is kept: it reaches its server afresh for every device, and starting SDL's sound
    // server driver while the server has no output at all crashes it. No device of the voice's is
    // open meanwhile, and the other threads make no SDL call on a voice without one.
    SDL_AudioQuit();
    if (SDL_AudioInit(nullptr) == 0) device = OpenDevice();
  }
  if (device == 0) return false;
  driverOpened_ = true;
  std::lock_guard lock(deviceLock_);
  deviceId_ = device;
  bytesQueued_ = 0;
  bytesDrained_ = 0;
  lastDrainTime_ = now;
  FollowState(device);
  return true;
}

}  // namespace vyr::audio
