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
// A damaged field is never half read: a named value or a fixed array that meets damage keeps the
// value it had before the load, whole, and its tag is noted (GetDamagedFields); a record keeps
// what its own fields could read, and is left as it was only for damage to bytes of its own.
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
  uint32_t GetFaultCount() const { return damage_.met; }
  // Reading: the tags of the fields left as they were for damage, innermost first.
  const std::vector<Tag>& GetDamagedFields() const { return damaged_; }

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
    const Damage atStart = damage_;
    if (!PushBlock(tag)) return;
    if (direction_ == Out) {
      SerialiseElement(value);
      PopBlock();
      return;
    }
    // A record whose block runs past its parent still has the fields that are there.
    const Damage entered = damage_;
    T read = value;
    SerialiseElement(read);
    PopBlock();
    const bool whole = Keep(Record<T> ? entered : atStart, Record<T>, tag);
    Answer(atStart);
    if (whole) value = std::move(read);
  }

  // Reading takes the "object" blocks in the order they lie, each once; a stored count that
  // differs from SIZE or from the elements there, or an element cut short, leaves the whole
  // array as it was.
  template <typename T, size_t SIZE>
  void Serialise(FixedArray<T, SIZE>& array, Tag tag);

  // Reading takes the "object" blocks in the order they lie, each once, up to the stored count
  // and never more than maxCount; an element that is cut short is dropped together with
  // everything after it. Elements past maxCount count as damage and are not looked at. The array
  // keeps what was whole: a record holding it is not left as it was for this damage.
  template <typename T>
    requires Record<T> || RawValue<T>
  void Serialise(std::vector<T>& array, Tag tag, uint64_t maxCount = UINT64_MAX);

  // The length under "count", then the bytes themselves outside any block; reading takes the
  // bytes as far as they go, which a record holding them does not count against itself.
  void Serialise(std::vector<uint8_t>& bytes, Tag tag);

 private:
  struct OpenBlock {
    Tag tag = 0;
    uint64_t size = 0;
    MemoryStream content;
    uint64_t headerPosition = 0;
  };

  // Damage met while reading, and how much of it a field answered by keeping its old value.
  struct Damage {
    uint32_t met = 0;
    uint32_t answered = 0;
  };

  // Reading: whether the field read since the damage stood at before is to be taken: it met no
  // damage, or (when its parts may answer) its parts answered all of it. Otherwise the field
  // answers the damage by keeping its old value, and is noted.
  bool Keep(const Damage& before, bool partsMayAnswer, Tag tag);
  // Reading: the damage met since before is answered by what was read.
  void Answer(const Damage& before) { damage_.answered = before.answered + (damage_.met - before.met); }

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
  Damage damage_;
  std::vector<Tag> damaged_;
};

template <typename T, size_t SIZE>
void Archive::Serialise(FixedArray<T, SIZE>& array, Tag tag) {
  const Damage before = damage_;
  if (!PushBlock(tag)) return;
  if (direction_ == Out) {
    uint32_t count = SIZE;
    Serialise(count, kCountTag);
    for (T& element : array) Serialise(element, kObjectTag);
    PopBlock();
    return;
  }
  FixedArray<T, SIZE> read = array;
  if (ReadCount() == SIZE) {
    uint64_t cursor = 0;
    uint64_t end = 0;
    ChildRange(cursor, end);
    for (T& element : read) {
      if (!FindForward(kObjectTag, cursor, true)) {
        ++damage_.met;  // fewer elements than the count
        break;
      }
      SerialiseElement(element);
      PopBlock();
    }
    if (FindForward(kObjectTag, cursor, false)) ++damage_.met;  // more than the count
  } else {
    ++damage_.met;
  }
  PopBlock();
  if (Keep(before, false, tag)) array = read;
}

template <typename T>
  requires Record<T> || RawValue<T>
void Archive::Serialise(std::vector<T>& array, Tag tag, uint64_t maxCount) {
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
  const Damage before = damage_;
  const uint64_t stored = std::min(ReadCount(), maxCount);
  array.clear();
  uint64_t cursor = 0;
  uint64_t end = 0;
  ChildRange(cursor, end);
  while (array.size() < stored) {
    const uint32_t faultsBefore = damage_.met;
    if (!FindForward(kObjectTag, cursor, true)) {
      ++damage_.met;  // fewer elements than the count
      break;
    }
    T element{};
    SerialiseElement(element);
    PopBlock();
    if (damage_.met != faultsBefore) break;
    array.push_back(std::move(element));
  }
  // More elements than the count, or than the bound.
  if (array.size() == stored && FindForward(kObjectTag, cursor, false)) ++damage_.met;
  PopBlock();
  Answer(before);
}

}  // namespace vyr::io
