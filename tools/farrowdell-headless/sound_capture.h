#pragma once

#include <cstdint>
#include <string>

#include "tools/farrowdell-headless/hash.h"
#include "tools/farrowdell-headless/wav_writer.h"

// Every byte of sound the console makes during a run: hashed, and written to a WAV file when one
// is asked for. Takes the pipeline's full blocks in place of the voice.
class SoundCapture {
 public:
  SoundCapture() = default;
  SoundCapture(const SoundCapture&) = delete;
  SoundCapture& operator=(const SoundCapture&) = delete;
  ~SoundCapture();

  // Starts taking the blocks; wavPath may be empty. False with a one-line reason when the WAV
  // file cannot be created.
  bool Start(const std::string& wavPath, std::string& error);
  // Adds the samples still waiting in the block being filled and completes the WAV file.
  bool Finish(std::string& error);

  uint64_t GetHash() const { return hash_.Get(); }

 private:
  static void TakeBlock(const uint8_t* bytes, uint32_t count, void* self);
  void Add(const uint8_t* bytes, uint32_t count);

  Fnv1a64 hash_;
  std::string wavPath_;
  WavWriter wav_;
  std::string wavFailure_;  // the first write failure, reported by Finish
};
