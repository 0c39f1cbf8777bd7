#pragma once

#include <cstdint>

namespace vyr::audio {

// What a source's samples look like; a voice opens its device from these answers.
class StreamDesc {
 public:
  virtual ~StreamDesc() = default;

  virtual int32_t GetFormatTag() const = 0;
  virtual int32_t GetNumStreams() const = 0;
  virtual int32_t GetNumChannels() const = 0;
  virtual int32_t GetSampleRate() const = 0;
  virtual int32_t GetBitsPerSample() const = 0;
  // Bytes per sample frame (all channels of one sample).
  virtual int32_t GetBlockSize() const = 0;
  virtual int32_t GetBufferSize() const = 0;
  virtual int32_t GetMaxBufferSize() const = 0;
  // Length of the device's own buffer, in sample frames.
  virtual int32_t GetDeviceSamples() const = 0;
};

}  // namespace vyr::audio
