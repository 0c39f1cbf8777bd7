/*
 * Hashes every block of console sound and, when a path is given, writes it to a WAV file, keeping
 * the first write failure for Finish to report.
 */
#include "tools/farrowdell-headless/sound_capture.h"

#include "console/console.h"
#include "tools/farrowdell-headless/quoted.h"

bool SoundCapture::Start(const std::string& wavPath, std::string& error) {
  wavPath_ = wavPath;
  std::string reason;
  if (!wavPath_.empty() && !wav_.Open(wavPath_, reason)) {
    error = "cannot write sound file " + Quoted(wavPath_) + ": " + reason;
    return false;
  }
  return true;
}

// The console's audio callback; self is the pointer handed to the console beside Sink in
// ConsoleHost.
void SoundCapture::Sink(void* self, const uint8_t* bytes, uint32_t count) {
  static_cast<SoundCapture*>(self)->Add(bytes, count);
}

void SoundCapture::Add(const uint8_t* bytes, uint32_t count) {
  hash_.Add(bytes, count);
  // Once a write has failed no more are tried, but the hash still takes every block.
  if (!wavPath_.empty() && wavFailure_.empty()) wav_.Write(bytes, count, wavFailure_);
}

bool SoundCapture::Finish(const Console& console, std::string& error) {
  if (console.audio.blockFill > 0) Add(console.audio.block, console.audio.blockFill);
  if (wavPath_.empty()) return true;
  std::string reason;
  const bool closed = wav_.Close(reason);
  if (closed && wavFailure_.empty()) return true;
  // A write failure is reported in place of a close failure when both happened.
  error = "cannot write sound file " + Quoted(wavPath_) + ": " + (wavFailure_.empty() ? reason : wavFailure_);
  return false;
}
