#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The byte order and the reading discipline every unit's snapshot follows: values little-endian
// in their own width, blocks of bytes as they are. A reader never reads past its end: the first
// read that would goes wrong once, every read after it gives zeros, and the unit's load then
// fails with what the reader says.

class SnapshotWriter {
 public:
  explicit SnapshotWriter(std::vector<uint8_t>& out) : out_(out) {}

  template <std::integral T>
  void Put(T value) {
    using Unsigned = std::make_unsigned_t<T>;
    auto bits = static_cast<Unsigned>(value);
    for (size_t i = 0; i < sizeof(T); ++i, bits = static_cast<Unsigned>(bits >> 7 >> 1)) {
      out_.push_back(static_cast<uint8_t>(bits));
    }
  }
  void Put(double value) { Put(std::bit_cast<uint64_t>(value)); }
  template <std::integral T, size_t N>
  void Put(const T (&values)[N]) {
    for (const T value : values) Put(value);
  }
  void PutBytes(const uint8_t* bytes, size_t count) { out_.insert(out_.end(), bytes, bytes + count); }

 private:
  std::vector<uint8_t>& out_;
};

class SnapshotReader {
 public:
  SnapshotReader(const uint8_t* bytes, size_t count) : at_(bytes), end_(bytes + count) {}

  template <std::integral T>
  void Get(T& value) {
    using Unsigned = std::make_unsigned_t<T>;
    Unsigned bits = 0;
    if (Take(sizeof(T))) {
      const uint8_t* taken = at_ - sizeof(T);
      for (size_t i = sizeof(T); i-- > 0;) bits = static_cast<Unsigned>(bits << 7 << 1 | taken[i]);
    }
    value = static_cast<T>(bits);
  }
  void Get(double& value) {
    uint64_t bits = 0;
    Get(bits);
    value = std::bit_cast<double>(bits);
  }
  template <std::integral T, size_t N>
  void Get(T (&values)[N]) {
    for (T& value : values) Get(value);
  }
  void GetBytes(uint8_t* bytes, size_t count) {
    // An empty block may have no address at all (the backup RAM of a cartridge without one), which
    // memcpy and memset must not be given even for no bytes.
    if (count == 0) return;
    if (Take(count)) {
      std::memcpy(bytes, at_ - count, count);
    } else {
      std::memset(bytes, 0, count);
    }
  }

  // The next bytes as a reader of their own; an empty one when fewer are left.
  SnapshotReader Part(size_t count) {
    const uint8_t* start = at_;
    return Take(count) ? SnapshotReader(start, count) : SnapshotReader(start, 0);
  }

  // A value the unit cannot take: the load fails with this reason.
  void Refuse(const std::string& reason) {
    if (error_.empty()) error_ = reason;
  }
  // Refuses unless the condition holds.
  void Check(bool holds, const char* what) {
    if (!holds) Refuse(std::string("bad value of ") + what);
  }

  bool Ok() const { return error_.empty(); }
  bool AtEnd() const { return at_ == end_; }
  const std::string& Error() const { return error_; }

 private:
  bool Take(size_t count) {
    if (!error_.empty()) return false;
    if (static_cast<size_t>(end_ - at_) < count) {
      error_ = "cut short";
      at_ = end_;
      return false;
    }
    at_ += count;
    return true;
  }

  const uint8_t* at_;
  const uint8_t* end_;
  std::string error_;
};
