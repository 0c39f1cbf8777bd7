#include "tools/farrowdell-headless/sound_capture.h"

#include "console/sound/audio.h"
#include "tools/farrowdell-headless/quoted.h"
#include "vyr/audio/buffer.h"

SoundCapture::~SoundCapture() { audioSetBlockSink(nullptr, nullptr); }

bool SoundCapture::Start(const std::string& wavPath, std::string& error) {
  wavPath_ = wavPath;
  std::string reason;
  if (!wavPath_.empty() && !wav_.Open(wavPath_, reason)) {
    error = "cannot write sound file " + Quoted(wavPath_) + ": " + reason;
    return false;
  }
  audioSetBlockSink(&SoundCapture::TakeBlock, this);
  return true;
}

void SoundCapture::TakeBlock(const uint8_t* bytes, uint32_t count, void* self) {
  static_cast<SoundCapture*>(self)->Add(bytes, count);
}

void SoundCapture::Add(const uint8_t* bytes, uint32_t count) {
  hash_.Add(bytes, count);
  if (!wavPath_.empty() && wavFailure_.empty()) wav_.Write(bytes, count, wavFailure_);
}

bool SoundCapture::Finish(std::string& error) {
  audioSetBlockSink(nullptr, nullptr);
  // The pipeline keeps its block locked while it fills it.
  vyr::audio::Buffer& block = *audioBlock();
  if (block.GetSize() > 0) Add(block.Get(0), block.GetSize());
  if (wavPath_.empty()) return true;
  std::string reason;
  const bool closed = wav_.Close(reason);
  if (closed && wavFailure_.empty()) return true;
  error = "cannot write sound file " + Quoted(wavPath_) + ": " + (wavFailure_.empty() ? reason : wavFailure_);
  return false;
}
