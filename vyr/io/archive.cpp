/*
 * Reads and writes the tagged block format declared with Archive. While writing, each pushed block
 * gathers its bytes in its own memory stream, and PopBlock writes the header and content into the
 * parent's content or the stream. While reading, PushBlock and FindForward walk the chain of
 * sibling headers inside ChildRange, Enter pushes the block found, and PopBlock seeks to its end.
 * Damage counts what was met and answered, so Keep can decide whether a field takes what it read.
 */
#include "vyr/io/archive.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "vyr/debug/debug.h"

namespace vyr::io {

// Values are stored little-endian as they lie in memory.
static_assert(std::endian::native == std::endian::little);

namespace {

// Clamps instead of wrapping, so a garbage position or size gives an end at the top of the range,
// never a small value.
uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
  return b > std::numeric_limits<uint64_t>::max() - a ? std::numeric_limits<uint64_t>::max() : a + b;
}

}  // namespace

bool Archive::PushBlock(Tag wanted) {
  if (direction_ == Out) {
    blocks_.push_back(OpenBlock{wanted, 0, MemoryStream{}, stream_.GetPosition()});
    return true;
  }

  uint64_t rangeStart = 0;
  uint64_t rangeEnd = 0;
  ChildRange(rangeStart, rangeEnd);
  if (rangeStart >= rangeEnd || rangeEnd - rangeStart < kHeaderSize) return false;
  // A position outside the children's range restarts the search at its start.
  if (stream_.GetPosition() < rangeStart || stream_.GetPosition() >= rangeEnd) MoveTo(rangeStart);

  // Walk the chain of sizes from the current position to the end of the range, then once from
  // the range start up to where the walk began. Every step moves forward, so the search ends on
  // any input: a zero, short or garbage size only sends the walk to its second lap early.
  const uint64_t start = stream_.GetPosition();
  uint64_t header = start;
  bool secondLap = false;
  for (;;) {
    Tag tag = 0;
    uint64_t size = 0;
    if (ReadHeader(header, rangeEnd, tag, size) && tag == wanted) {
      Enter(tag, size, header, rangeEnd);
      return true;
    }
    // For example, a header at 100 with size 40 in a range ending at 200 steps to 140; a size of
    // 0, or of 100 or more, ends this lap.
    if (size != 0 && size < rangeEnd - header) {
      header += size;
    } else if (!secondLap) {
      secondLap = true;
      header = rangeStart;
    } else {
      break;
    }
    if (secondLap && header >= start) break;
  }
  MoveTo(start);
  return false;
}

void Archive::ChildRange(uint64_t& start, uint64_t& end) {
  // Nothing past the stream's end can be a block.
  const uint64_t streamSize = stream_.GetSize();
  start = 0;
  end = streamSize;
  if (!blocks_.empty()) {
    const OpenBlock& parent = blocks_.back();
    start = SaturatingAdd(parent.headerPosition, kHeaderSize);
    end = std::min(streamSize, SaturatingAdd(parent.headerPosition, parent.size));
  }
}

bool Archive::ReadHeader(uint64_t position, uint64_t end, Tag& tag, uint64_t& size) {
  tag = 0;
  size = 0;
  if (position >= end || end - position < kHeaderSize) return false;
  uint8_t bytes[kHeaderSize];
  MoveTo(position);
  if (stream_.Read(bytes, kHeaderSize) != kHeaderSize) return false;
  std::memcpy(&tag, bytes, sizeof tag);
  std::memcpy(&size, bytes + sizeof tag, sizeof size);
  return true;
}

void Archive::Enter(Tag tag, uint64_t size, uint64_t header, uint64_t end) {
  // The block is still entered with its claimed size; the count lets the field reading it answer
  // the damage.
  if (size < kHeaderSize || size > end - header) ++damage_.met;
  blocks_.push_back(OpenBlock{tag, size, MemoryStream{}, header});
}

bool Archive::FindForward(Tag wanted, uint64_t& cursor, bool enter) {
  uint64_t rangeStart = 0;
  uint64_t rangeEnd = 0;
  ChildRange(rangeStart, rangeEnd);
  Tag tag = 0;
  uint64_t size = 0;
  for (uint64_t header = std::max(cursor, rangeStart); ReadHeader(header, rangeEnd, tag, size);) {
    // A size that does not move forward, or leaves the range, ends the chain here.
    const bool last = size == 0 || size >= rangeEnd - header;
    if (tag == wanted) {
      // When this block ends the chain, the cursor goes to the range end so no later search finds
      // more.
      cursor = last ? rangeEnd : header + size;
      if (enter) Enter(tag, size, header, rangeEnd);
      return true;
    }
    if (last) break;
    header += size;
  }
  cursor = rangeEnd;
  return false;
}

void Archive::PopBlock() {
  if (blocks_.empty()) vyr::debug::ErrorLine("Archive::PopBlock() - No block to pop");
  if (direction_ == In) {
    // Skips whatever of the block's content was not read, whether unknown fields or leftover
    // bytes.
    const uint64_t end = SaturatingAdd(blocks_.back().headerPosition, blocks_.back().size);
    blocks_.pop_back();
    stream_.Seek(end, FromStart);
    return;
  }
  OpenBlock block = std::move(blocks_.back());
  blocks_.pop_back();
  // The stored size counts the 12-byte header: a block holding only a 4-byte value gets size 16.
  block.size = block.content.GetSize() + kHeaderSize;
  Stream& sink = Sink();
  // The header goes to the parent's sink before the content, so nested blocks reach the stream in
  // nesting order once the outermost pops.
  sink.Write(&block.tag, sizeof block.tag);
  sink.Write(&block.size, sizeof block.size);
  Serialise(block.content);
}

void Archive::Serialise(bool& value) {
  uint8_t byte = value ? 1 : 0;
  TransferBytes(&byte, 1);
  value = byte != 0;
}

void Archive::Serialise(Stream& source) {
  if (direction_ == In) vyr::debug::ErrorLine("Archive::Serialise() - Cannot serialise a stream back in");
  if (source.GetSize() == 0) return;
  source.Seek(0, FromStart);
  uint8_t chunk[1024];
  Stream& sink = Sink();
  for (;;) {
    const uint64_t got = source.Read(chunk, sizeof chunk);
    if (got == 0) break;
    sink.Write(chunk, got);
  }
}

void Archive::Serialise(std::vector<uint8_t>& bytes, Tag tag) {
  if (!PushBlock(tag)) return;
  const Damage before = damage_;
  int32_t length = direction_ == Out ? static_cast<int32_t>(bytes.size()) : 0;
  Serialise(length, kCountTag);
  if (direction_ == In) {
    bytes.clear();
    const uint64_t left = BytesLeftInBlock();
    // A length beyond the bytes left is damage, and the array is cut to those bytes, so a garbage
    // length never allocates more than the block holds.
    if (length < 0 || static_cast<uint64_t>(length) > left) ++damage_.met;
    if (length >= 1) bytes.resize(std::min<uint64_t>(static_cast<uint64_t>(length), left));
  }
  if (!bytes.empty()) TransferBytes(bytes.data(), bytes.size());
  PopBlock();
  // The bytes keep whatever was read, so a holding record does not count this damage against
  // itself.
  Answer(before);
}

void Archive::TransferBytes(void* bytes, uint64_t count) {
  if (direction_ == Out) {
    Sink().Write(bytes, count);
  } else if (BytesLeftInBlock() < count) {
    ++damage_.met;
    // The read still goes ahead; the count marks the value as cut short.
    stream_.Read(bytes, count);
  } else if (stream_.Read(bytes, count) < count) {
    ++damage_.met;
  }
}

uint64_t Archive::BytesLeftInBlock() {
  uint64_t end = stream_.GetSize();
  if (!blocks_.empty()) end = std::min(end, SaturatingAdd(blocks_.back().headerPosition, blocks_.back().size));
  const uint64_t position = stream_.GetPosition();
  return end > position ? end - position : 0;
}

uint64_t Archive::ReadCount() {
  uint32_t count = 0;
  Serialise(count, kCountTag);
  return count;
}

bool Archive::Keep(const Damage& before, bool partsMayAnswer, Tag tag) {
  const uint32_t met = damage_.met - before.met;
  const uint32_t answered = damage_.answered - before.answered;
  // For example, 2 met and 2 answered by inner fields keeps a record, while a field that may not
  // count on its parts is dropped at 1 met.
  if (met == 0 || (partsMayAnswer && met == answered)) return true;
  Answer(before);
  damaged_.push_back(tag);
  return false;
}

void Archive::MoveTo(uint64_t position) {
  if (stream_.GetPosition() != position) stream_.Seek(position, FromStart);
}

}  // namespace vyr::io
