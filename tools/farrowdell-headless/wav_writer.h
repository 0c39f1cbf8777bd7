#pragma once

#include <cstdint>
#include <string>

#include "tools/farrowdell-headless/output_file.h"

// Frames whose sound (at most 736 sample frames of 4 bytes each) fits the 32-bit sizes of a WAV.
inline constexpr uint32_t kWavMaxFrames = (UINT32_MAX - 36) / (736 * 4);

// A WAV file of 16-bit stereo at 44,100 Hz, written as the sound arrives; the sizes in its header
// are filled in by Close, which puts the file in its place.
class WavWriter {
 public:
  // Each is false with the system's reason when the file cannot be created or written.
  bool Open(const std::string& path, std::string& reason);
  bool Write(const uint8_t* bytes, uint32_t count, std::string& reason);
  bool Close(std::string& reason);

 private:
  bool WriteHeader(bool first, std::string& reason);

  OutputFile file_;
  uint32_t dataBytes_ = 0;
};
