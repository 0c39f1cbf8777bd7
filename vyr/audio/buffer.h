#pragma once

#include <cstdint>
#include <vector>

namespace vyr::audio {

// A fixed-size byte block through which samples are handed to a voice. Its contents may only be
// touched while it is locked; the lock count catches misuse (a second Lock, a Submit of a locked
// block) as a fatal report rather than making threads wait for each other.
class Buffer {
 public:
  explicit Buffer(uint32_t capacity);

  void Lock();
  void Unlock();
  // Appends count bytes after the ones already added.
  void Add(const void* bytes, uint32_t count);
  uint8_t* Get(uint32_t offset);
  // Zero-fills the bytes added so far, then empties the block.
  void Clear();
  // Empties the block without touching its bytes.
  void Reset();

  uint32_t GetSize() const { return size_; }
  uint32_t GetCapacity() const { return capacity_; }

 private:
  bool IsLocked() const;
  void RequireLock(const char* operation) const;

  std::vector<uint8_t> data_;
  uint32_t capacity_;
  uint32_t size_ = 0;
  int32_t lockCount_ = 0;
};

}  // namespace vyr::audio
