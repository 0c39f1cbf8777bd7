#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// 64-bit FNV-1a over a stream of bytes: the runner's fingerprint of a picture or of the sound.
class Fnv1a64 {
 public:
  void Add(const void* bytes, size_t count) {
    const auto* byte = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i) value_ = (value_ ^ byte[i]) * kPrime;
  }
  uint64_t Get() const { return value_; }

 private:
  static constexpr uint64_t kOffsetBasis = 0xCBF29CE484222325;
  static constexpr uint64_t kPrime = 0x100000001B3;
  uint64_t value_ = kOffsetBasis;
};

// Sixteen lower-case hexadecimal digits.
std::string HashText(uint64_t hash);
