#pragma once

#include <cstdint>
#include <string>

#include "tools/farrowdell-headless/hash.h"
#include "tools/farrowdell-headless/wav_writer.h"

struct Console;

// Every byte of sound the console makes during a run: hashed, and written to a WAV file when one
// is asked for. The console's audio sink (ConsoleHost::audio) takes each full block.
class SoundCapture {
 public:
  SoundCapture() = default;
  SoundCapture(const SoundCapture&) = delete;
  SoundCapture& operator=(const SoundCapture&) = delete;

  // Opens the WAV file; wavPath may be empty. False with a one-line reason when it cannot be
  // created.
  bool Start(const std::string& wavPath, std::string& error);
  static void Sink(void* self, const uint8_t* bytes, uint32_t count);
  // Adds the samples still waiting in the console's block being filled and completes the WAV
  // file.
  bool Finish(const Console& console, std::string& error);

  uint64_t GetHash() const { return hash_.Get(); }

 private:
  void Add(const uint8_t* bytes, uint32_t count);

  Fnv1a64 hash_;
  std::string wavPath_;
  WavWriter wav_;
  std::string wavFailure_;  // the first write failure, reported by Finish
};
