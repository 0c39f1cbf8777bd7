#include "host/console_voice.h"

namespace {

constexpr int32_t kVoiceFlags = 1;

}  // namespace

ConsoleVoice::ConsoleVoice()
    : voice_(static_cast<vyr::audio::VoiceSDL2*>(engine_.CreateVoice(source_, kVoiceFlags))) {}

ConsoleVoice::~ConsoleVoice() { engine_.DestroyVoice(voice_); }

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
