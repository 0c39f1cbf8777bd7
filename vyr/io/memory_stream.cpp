/*
 * A stream over a byte vector with one position shared by reads and writes; reads stop at the end,
 * and writes past it grow the vector.
 */
#include "vyr/io/memory_stream.h"

#include <algorithm>

#include "vyr/debug/debug.h"
#include "vyr/memory/memory.h"

namespace vyr::io {

uint64_t MemoryStream::Read(void* destination, uint64_t count) {
  // At position 7 of 10 bytes, a read of 5 copies 3 bytes and leaves the position at 10.
  const uint64_t available = std::min<uint64_t>(count, data_.size() - position_);
  if (available > 0) vyr::memory::MemCopy(destination, data_.data() + position_, available);
  position_ += available;
  return available;
}

uint64_t MemoryStream::Write(const void* source, uint64_t count) {
  if (static_cast<int64_t>(count) <= 0) return count;
  if (position_ + count > data_.size()) data_.resize(position_ + count);
  vyr::memory::MemCopy(data_.data() + position_, source, count);
  position_ += count;
  return count;
}

uint64_t MemoryStream::Seek(uint64_t position, SeekOrigin) {
  if (position >= data_.size()) vyr::debug::ErrorLine("MemoryStream::Seek() - Out of range");
  position_ = position;
  return position_;
}

}  // namespace vyr::io
