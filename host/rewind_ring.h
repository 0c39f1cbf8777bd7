#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The console's recent past, for running it backwards: one snapshot a frame, kept as the
// difference from the one before, in memory taken once.
//
// A difference is the two snapshots' bytes XORed, coded as runs: a count of unchanged bytes, then
// a count of changed ones and their XORed values. XOR is its own inverse, so the difference that
// made the newest snapshot from the one before also makes the one before from the newest:
// stepping back is applying the newest difference to the newest snapshot and forgetting it. No
// key frame is needed, as the ring is only ever walked back from its newest end; when the memory
// or the frame count runs out, the oldest differences go, which only shortens how far back one
// can go.
//
// A snapshot of another length than the newest (the console's first frames, before its FM chip
// exists) starts the ring afresh.
class RewindRing {
 public:
  // The differences share `capacityBytes`, allocated here once (the system gives it pages only as
  // they are first written); at most `maxFrames` are kept.
  RewindRing(size_t capacityBytes, uint32_t maxFrames);

  // The snapshot of the frame just run; its difference from the newest is kept.
  void Push(const std::vector<uint8_t>& snapshot);
  // The snapshot before the newest becomes the newest; false when there is none.
  bool StepBack();
  void Clear();

  // Empty before the first Push.
  const std::vector<uint8_t>& Newest() const { return newest_; }
  // How many times StepBack can go back.
  uint32_t Frames() const { return frames_; }
  size_t BytesUsed() const { return used_; }
  size_t Capacity() const { return capacity_; }

 private:
  // A record is its length, the difference, and its length again, so that it can be found from
  // either end; it may wrap around the end of the storage.
  static constexpr size_t kLengthBytes = 4;

  void DropOldest();
  void CopyIn(size_t at, const uint8_t* bytes, size_t count);
  void CopyOut(size_t at, uint8_t* bytes, size_t count) const;
  uint32_t LengthAt(size_t at) const;
  size_t Wrap(size_t at) const { return at % capacity_; }

  size_t capacity_;
  std::unique_ptr<uint8_t[]> storage_;
  uint32_t maxFrames_;
  size_t head_ = 0;  // the oldest record
  size_t tail_ = 0;  // just past the newest
  size_t used_ = 0;
  uint32_t frames_ = 0;
  std::vector<uint8_t> newest_;
  std::vector<uint8_t> difference_;  // the coded difference being made or applied
};
