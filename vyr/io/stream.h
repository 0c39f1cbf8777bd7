#pragma once

#include <cstdint>

namespace vyr::io {

enum SeekOrigin : int32_t { FromStart = 0, FromCurrent = 1 };

// A byte stream. Sizes and positions are byte counts. Streams are never deleted through this
// base (the file adds its own virtual destructor).
class Stream {
 public:
  virtual uint64_t GetSize() = 0;
  virtual uint64_t GetPosition() = 0;
  // Both return the number of bytes actually moved.
  virtual uint64_t Read(void* destination, uint64_t count) = 0;
  virtual uint64_t Write(const void* source, uint64_t count) = 0;
  virtual uint64_t Seek(uint64_t position, SeekOrigin origin) = 0;

 protected:
  Stream() = default;
  Stream(const Stream&) = default;
  Stream& operator=(const Stream&) = default;
  ~Stream() = default;
};

}  // namespace vyr::io
