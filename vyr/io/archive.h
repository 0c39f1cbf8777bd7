#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "vyr/io/memory_stream.h"
#include "vyr/io/stream.h"

namespace vyr::io {

// The name of a block: a hash of a field name.
using Tag = uint32_t;

constexpr Tag HashString(std::string_view name) {
  Tag hash = 0;
  for (const char c : name) {
    hash = hash * 65599u + static_cast<Tag>(static_cast<int32_t>(static_cast<int8_t>(c)));
  }
  return hash;
}

template <typename T, size_t SIZE>
using FixedArray = std::array<T, SIZE>;

class Archive;

// A record transfers its own fields, each under its own tag, in both directions.
template <typename T>
concept Record = requires(T& record, Archive& archive) { record.Serialise(archive); };

template <typename T>
concept RawValue = std::is_arithmetic_v<T>;

// Reads or writes nested blocks, each a 4-byte tag, an 8-byte total size and its content, all
// little-endian. A reader looks fields up by tag among the siblings, so fields may come in any
// order, unknown ones are skipped and missing ones keep the value they had before the load.
// Nothing reaches the stream while writing until the outermost block is closed.
//
// A reader counts the damage it meets (GetFaultCount): a block that runs past its parent or the
// stream, a value or byte array cut short, an array whose count differs from the elements there.
// Reading costs time linear in the stream's size whatever the stream holds.
class Archive {
 public:
  enum Direction : int32_t { In = 0, Out = 1 };

  static constexpr Tag kCountTag = HashString("count");
  static constexpr Tag kObjectTag = HashString("object");
  static constexpr uint64_t kHeaderSize = 12;

  Archive(Stream& stream, Direction direction) : stream_(stream), direction_(direction) {}
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  Direction GetDirection() const { return direction_; }
  bool IsReading() const { return direction_ == In; }
  // Reading: the pieces of damage met so far.
  uint32_t GetFaultCount() const { return faults_; }

  // Writing: always opens the block. Reading: finds the block among the siblings at the current
  // level and enters it; when there is none the position is left where the search began.
  bool PushBlock(Tag tag);
  void PopBlock();

  // Raw values: their bytes in place, nothing else.
  void Serialise(bool& value);
  template <RawValue T>
  void Serialise(T& value) { TransferBytes(&value, sizeof value); }
  void Serialise(uint8_t* bytes, uint64_t count) { TransferBytes(bytes, count); }
  // Appends the whole content of a stream; writing only.
  void Serialise(Stream& source);

  // A named field: a raw value or a record in a block of its own.
  template <typename T>
    requires Record<T> || RawValue<T>
  void Serialise(T& value, Tag tag) {
    if (!PushBlock(tag)) return;
    SerialiseElement(value);
    PopBlock();
  }

  // A stored count that differs from SIZE leaves the whole array as it was.
  template <typename T, size_t SIZE>
  void Serialise(FixedArray<T, SIZE>& array, Tag tag);

  // Reading takes the "object" blocks in the order they lie, each once, up to the stored count;
  // an element that is cut short is dropped together with everything after it.
  template <typename T>
    requires Record<T> || RawValue<T>
  void Serialise(std::vector<T>& array, Tag tag);

  // The length under "count", then the bytes themselves outside any block.
  void Serialise(std::vector<uint8_t>& bytes, Tag tag);

 private:
  struct OpenBlock {
    Tag tag = 0;
    uint64_t size = 0;
    MemoryStream content;
    uint64_t headerPosition = 0;
  };

  template <typename T>
  void SerialiseElement(T& element) {
    if constexpr (Record<T>) {
      element.Serialise(*this);
    } else {
      Serialise(element);
    }
  }

  void TransferBytes(void* bytes, uint64_t count);
  // Where written bytes go: the innermost block's content, or the stream at the top level.
  Stream& Sink() { return blocks_.empty() ? stream_ : blocks_.back().content; }
  // Reading: the bytes left before the end of the innermost block (or of the stream). A count
  // read from a damaged file is never trusted beyond what could really follow it.
  uint64_t BytesLeftInBlock();
  uint64_t ReadCount();
  void MoveTo(uint64_t position);

  // Reading: where the children of the innermost block (or the top-level blocks) lie.
  void ChildRange(uint64_t& start, uint64_t& end);
  // Reading: the header at the position, false when a whole one does not fit before the end.
  bool ReadHeader(uint64_t position, uint64_t end, Tag& tag, uint64_t& size);
  // Reading: enters the block whose header was read at the position.
  void Enter(Tag tag, uint64_t size, uint64_t header, uint64_t end);
  // Reading: the first block with the tag at or after the position, searching forward only among
  // the siblings; cursor moves past it. With enter false it is only looked for.
  bool FindForward(Tag tag, uint64_t& cursor, bool enter);

  Stream& stream_;
  Direction direction_;
  std::vector<OpenBlock> blocks_;
  uint32_t faults_ = 0;
};

template <typename T, size_t SIZE>
void Archive::Serialise(FixedArray<T, SIZE>& array, Tag tag) {
  if (!PushBlock(tag)) return;
  if (direction_ == Out) {
    uint32_t count = SIZE;
    Serialise(count, kCountTag);
  } else if (ReadCount() != SIZE) {
    ++faults_;
    PopBlock();
    return;
  }
  for (T& element : array) Serialise(element, kObjectTag);
  PopBlock();
}

template <typename T>
  requires Record<T> || RawValue<T>
void Archive::Serialise(std::vector<T>& array, Tag tag) {
  if (!PushBlock(tag)) return;
  if (direction_ == Out) {
    uint32_t count = static_cast<uint32_t>(array.size());
    Serialise(count, kCountTag);
    for (T& element : array) Serialise(element, kObjectTag);
    PopBlock();
    return;
  }
  // One pass over the children: a count far above what the block holds, or a block of unknown
  // children, costs no more than the block's length.
  const uint64_t stored = ReadCount();
  array.clear();
  uint64_t cursor = 0;
  uint64_t end = 0;
  ChildRange(cursor, end);
  while (array.size() < stored) {
    const uint32_t faultsBefore = faults_;
    if (!FindForward(kObjectTag, cursor, true)) {
      ++faults_;  // fewer elements than the count
      break;
    }
    T element{};
    SerialiseElement(element);
    PopBlock();
    if (faults_ != faultsBefore) break;
    array.push_back(std::move(element));
  }
  if (array.size() == stored && FindForward(kObjectTag, cursor, false)) ++faults_;  // more than the count
  PopBlock();
}

}  // namespace vyr::io
