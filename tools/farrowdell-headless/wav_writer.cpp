/*
 * Writes a RIFF WAV of 16-bit stereo PCM as sound arrives: Open writes a header with zero sizes,
 * each Write appends sample bytes and adds them to dataBytes_, and Close rewrites the header at
 * offset 0 with the counted size. Calls must go Open, any Writes, then Close.
 */
#include "tools/farrowdell-headless/wav_writer.h"

#include <cstring>

#include "console/sound/audio.h"

namespace {

constexpr uint16_t kChannels = 2;
constexpr uint16_t kBitsPerSample = 16;
// 2 channels of 2 bytes: 4 bytes per sample frame.
constexpr uint16_t kBytesPerFrame = kChannels * kBitsPerSample / 8;
constexpr uint16_t kPcmFormat = 1;
constexpr uint32_t kFormatChunkBytes = 16;
// "WAVE" (4) plus the fmt chunk (8 + 16) plus the data chunk's header (8).
constexpr uint32_t kHeaderBytesAfterRiffSize = 36;

// Little-endian, as WAV requires: low byte first.
void Put16(uint8_t*& out, uint16_t value) {
  *out++ = static_cast<uint8_t>(value);
  *out++ = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t*& out, uint32_t value) {
  Put16(out, static_cast<uint16_t>(value));
  Put16(out, static_cast<uint16_t>(value >> 16));
}

void PutTag(uint8_t*& out, const char* tag) {
  std::memcpy(out, tag, 4);
  out += 4;
}

}  // namespace

bool WavWriter::Open(const std::string& path, std::string& reason) {
  dataBytes_ = 0;
  return file_.Open(path, reason) && WriteHeader(true, reason);
}

bool WavWriter::WriteHeader(bool first, std::string& reason) {
  uint8_t header[kHeaderBytesAfterRiffSize + 8];
  uint8_t* out = header;
  PutTag(out, "RIFF");
  // 1000 data bytes give a RIFF size of 1036.
  Put32(out, kHeaderBytesAfterRiffSize + dataBytes_);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, kFormatChunkBytes);
  Put16(out, kPcmFormat);
  Put16(out, kChannels);
  Put32(out, kAudioSampleRate);
  Put32(out, kAudioSampleRate * kBytesPerFrame);
  Put16(out, kBytesPerFrame);
  Put16(out, kBitsPerSample);
  PutTag(out, "data");
  Put32(out, dataBytes_);
  return first ? file_.Write(header, sizeof header, reason) : file_.WriteAt(0, header, sizeof header, reason);
}

bool WavWriter::Write(const uint8_t* bytes, uint32_t count, std::string& reason) {
  dataBytes_ += count;
  return file_.Write(bytes, count, reason);
}

bool WavWriter::Close(std::string& reason) { return WriteHeader(false, reason) && file_.Close(reason); }
