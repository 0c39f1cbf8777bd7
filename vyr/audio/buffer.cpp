/*
 * Keeps a fixed, zero-filled byte block whose contents may only be used between Lock and Unlock:
 * Add, Get, Clear and Reset each check the lock first, and Add fills the block from the front,
 * with size_ counting the bytes added against capacity_. Each misuse goes to ErrorLine.
 */
#include "vyr/audio/buffer.h"

#include <cstring>
#include <string>

#include "vyr/debug/debug.h"
#include "vyr/thread/atomic.h"

namespace vyr::audio {

// The vector is zero-filled to the whole capacity at once, so Get may reach any offset below
// capacity, not only the bytes added.
Buffer::Buffer(uint32_t capacity) : data_(capacity, 0), capacity_(capacity) {}

// The count is only changed atomically, but every operation runs on the thread that owns the
// block, so a plain read suffices.
bool Buffer::IsLocked() const { return lockCount_ != 0; }

void Buffer::RequireLock(const char* operation) const {
  if (!IsLocked()) vyr::debug::ErrorLine(std::string("Buffer::") + operation + "() - Buffer not locked");
}

void Buffer::Lock() {
  if (IsLocked()) vyr::debug::ErrorLine("Buffer:Lock() - Buffer already locked");
  vyr::thread::AtomicIncrement(&lockCount_);
}

void Buffer::Unlock() {
  if (!IsLocked()) vyr::debug::ErrorLine("Buffer::Unlock() - Buffer not locked");
  vyr::thread::AtomicDecrement(&lockCount_);
}

void Buffer::Add(const void* bytes, uint32_t count) {
  RequireLock("Add");
  // capacity_ - size_ is the room left: with capacity 4096 and 4000 bytes added, 96 remain, so a
  // count of 100 is reported.
  if (count > capacity_ - size_) vyr::debug::ErrorLine("Buffer::Add() - Not enough space");
  std::memcpy(data_.data() + size_, bytes, count);
  size_ += count;
}

uint8_t* Buffer::Get(uint32_t offset) {
  RequireLock("Get");
  // Checked against the capacity, not the size; an offset equal to the capacity is reported.
  if (offset >= capacity_) vyr::debug::ErrorLine("Buffer::Get() - Overflow");
  return data_.data() + offset;
}

void Buffer::Clear() {
  RequireLock("Clear");
  // Only the first size_ bytes are zeroed; bytes written through Get past them stay as they were.
  std::memset(data_.data(), 0, size_);
  size_ = 0;
}

void Buffer::Reset() {
  RequireLock("Reset");
  size_ = 0;
}

}  // namespace vyr::audio
