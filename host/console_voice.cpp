/*
 * Builds one voice on the engine and starts its watch thread; the destructor stops that thread
 * before destroying the voice it updates. Submit copies each block into one reused buffer unless
 * the voice's queue is already full.
 */
#include "host/console_voice.h"

#include <chrono>

namespace {

constexpr int32_t kVoiceFlags = 1;

}  // namespace

ConsoleVoice::ConsoleVoice()
    : voice_(static_cast<vyr::audio::VoiceSDL2*>(engine_.CreateVoice(source_, kVoiceFlags))) {
  watch_.Run();
}

ConsoleVoice::~ConsoleVoice() {
  watch_.Stop();
  engine_.DestroyVoice(voice_);
}

void ConsoleVoice::Submit(const uint8_t* bytes, uint32_t count) {
  if (voice_->GetQueuedSize() >= kQueueLimit) return;
  block_.Lock();
  block_.Reset();
  block_.Add(bytes, count);
  block_.Unlock();
  voice_->SubmitBuffer(block_);
}

void ConsoleVoice::EnsurePlaying() {
  if (voice_->GetState() != vyr::audio::Voice::Playing) voice_->Play();
}

void ConsoleVoice::Pause() { voice_->Pause(); }

void ConsoleVoice::Resume() { voice_->Resume(); }

double ConsoleVoice::PlaybackSeconds() { return voice_->GetPlaybackTime(); }

bool ConsoleVoice::TakeSilenceNotice() {
  const uint32_t silences = voice_->GetSilences();
  // Equal counts mean no sound was lost since the last call; several losses in between still give
  // only one true.
  if (silences == silencesTold_) return false;
  silencesTold_ = silences;
  return true;
}

void ConsoleVoice::DeviceWatch::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  stopped_.notify_all();
  Join();
}

void ConsoleVoice::DeviceWatch::Entry() {
  const auto period = std::chrono::duration<double>(kWatchSeconds);
  std::unique_lock lock(mutex_);
  // Wakes every kWatchSeconds to update the voice, with the mutex released, and ends once Stop has
  // set the flag.
  while (!stopped_.wait_for(lock, period, [this] { return stopRequested_; })) {
    lock.unlock();
    voice_.Update();
    lock.lock();
  }
}
