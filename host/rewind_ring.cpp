/*
 * Push codes each snapshot's XOR with newest_ as runs of variable-length counts, then stores that
 * record at tail_ with its length before and after it, dropping records from head_ until it fits.
 * StepBack reads the length ending at tail_, copies that difference out, XORs it into newest_ and
 * moves tail_ back. Any access that crosses the storage's end is split into two copies.
 */
#include "host/rewind_ring.h"

#include <algorithm>
#include <cstring>

namespace {

// Changed bytes end at this many unchanged ones: shorter gaps cost less as changed bytes than as
// a run of their own.
constexpr size_t kGapWorthARun = 4;

// Seven bits a byte, lowest first, with the high bit set on every byte but the last: 300 (0x12C)
// goes out as 0xAC, 0x02.
void PutCount(std::vector<uint8_t>& out, size_t count) {
  for (; count >= 0x80; count >>= 7) out.push_back(static_cast<uint8_t>(count | 0x80));
  out.push_back(static_cast<uint8_t>(count));
}

// Reads a count written by PutCount and leaves `at` just past it: 0xAC, 0x02 gives 44 + (2 << 7) =
// 300.
size_t GetCount(const uint8_t*& at) {
  size_t count = 0;
  for (int shift = 0;; shift += 7) {
    const uint8_t byte = *at++;
    count |= static_cast<size_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return count;
  }
}

// The runs of `next` XOR `previous`, both of one length.
void Encode(const std::vector<uint8_t>& previous, const std::vector<uint8_t>& next, std::vector<uint8_t>& out) {
  out.clear();
  const size_t size = next.size();
  size_t at = 0;
  while (at < size) {
    const size_t start = at;
    while (at < size && previous[at] == next[at]) ++at;
    // Unchanged bytes at the end write nothing, so two equal snapshots give an empty difference.
    if (at == size) break;
    PutCount(out, at - start);
    const size_t changed = at;
    size_t same = 0;
    // A changed stretch ends only after kGapWorthARun unchanged bytes in a row, as any change
    // resets `same`; shorter gaps stay inside it as XOR zeros.
    for (; at < size && same < kGapWorthARun; ++at) same = previous[at] == next[at] ? same + 1 : 0;
    at -= same;
    PutCount(out, at - changed);
    for (size_t i = changed; i < at; ++i) out.push_back(previous[i] ^ next[i]);
  }
}

void Apply(const std::vector<uint8_t>& difference, std::vector<uint8_t>& bytes) {
  const uint8_t* in = difference.data();
  const uint8_t* end = in + difference.size();
  size_t at = 0;
  while (in < end) {
    at += GetCount(in);
    const size_t changed = GetCount(in);
    for (size_t i = 0; i < changed; ++i) bytes[at + i] ^= in[i];
    in += changed;
    at += changed;
  }
}

}  // namespace

RewindRing::RewindRing(size_t capacityBytes, uint32_t maxFrames)
    : capacity_(capacityBytes),
      storage_(std::make_unique_for_overwrite<uint8_t[]>(capacityBytes)),
      maxFrames_(maxFrames) {}

void RewindRing::Push(const std::vector<uint8_t>& snapshot) {
  // This also covers the first Push, as newest_ starts empty: no difference is made, and the
  // snapshot only becomes the base.
  if (snapshot.size() != newest_.size()) {
    Clear();
    newest_ = snapshot;
    return;
  }
  Encode(newest_, snapshot, difference_);
  newest_ = snapshot;  // the same length: no allocation
  const size_t record = difference_.size() + 2 * kLengthBytes;
  // A record larger than the whole storage could not fit even with every record dropped; newest_
  // has still moved on, so later differences start from this snapshot.
  if (record > capacity_ || maxFrames_ == 0) {
    // Too different to keep: the past before it is lost.
    head_ = tail_ = used_ = 0;
    frames_ = 0;
    return;
  }
  while (used_ + record > capacity_ || frames_ >= maxFrames_) DropOldest();
  uint8_t length[kLengthBytes];
  for (size_t i = 0; i < kLengthBytes; ++i) length[i] = static_cast<uint8_t>(difference_.size() >> (8 * i));
  CopyIn(tail_, length, kLengthBytes);
  CopyIn(tail_ + kLengthBytes, difference_.data(), difference_.size());
  CopyIn(tail_ + kLengthBytes + difference_.size(), length, kLengthBytes);
  tail_ = Wrap(tail_ + record);
  used_ += record;
  ++frames_;
}

bool RewindRing::StepBack() {
  if (frames_ == 0) return false;
  // The newest record's trailing length ends at tail_. Adding capacity_ before subtracting keeps
  // the unsigned position from going below zero: capacity 100 and tail_ 2 give (2 + 100 - 4) % 100
  // = 98.
  const size_t lengthAt = Wrap(tail_ + capacity_ - kLengthBytes);
  const uint32_t length = LengthAt(lengthAt);
  const size_t record = length + 2 * kLengthBytes;
  difference_.resize(length);
  CopyOut(Wrap(lengthAt + capacity_ - length), difference_.data(), length);
  Apply(difference_, newest_);
  tail_ = Wrap(tail_ + capacity_ - record);
  used_ -= record;
  --frames_;
  return true;
}

void RewindRing::Clear() {
  head_ = tail_ = used_ = 0;
  frames_ = 0;
  newest_.clear();
}

void RewindRing::DropOldest() {
  const size_t record = LengthAt(head_) + 2 * kLengthBytes;
  head_ = Wrap(head_ + record);
  used_ -= record;
  --frames_;
}

// An empty difference (nothing changed) may have no address, which memcpy must not be given.
void RewindRing::CopyIn(size_t at, const uint8_t* bytes, size_t count) {
  if (count == 0) return;
  at = Wrap(at);
  const size_t first = std::min(count, capacity_ - at);
  std::memcpy(storage_.get() + at, bytes, first);
  std::memcpy(storage_.get(), bytes + first, count - first);
}

void RewindRing::CopyOut(size_t at, uint8_t* bytes, size_t count) const {
  if (count == 0) return;
  at = Wrap(at);
  const size_t first = std::min(count, capacity_ - at);
  std::memcpy(bytes, storage_.get() + at, first);
  std::memcpy(bytes + first, storage_.get(), count - first);
}

uint32_t RewindRing::LengthAt(size_t at) const {
  uint8_t bytes[kLengthBytes];
  CopyOut(at, bytes, kLengthBytes);
  uint32_t length = 0;
  for (size_t i = kLengthBytes; i-- > 0;) length = length << 8 | bytes[i];
  return length;
}
