#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/console.h"

// Changes real bytes at the places a fuzz input names, four input bytes a change (a 24-bit offset
// into [from, to) and the byte to put there), then writes the fingerprint of [from, to) at
// fingerprintAt, so that the input gets past the fingerprint to the checks behind it.
inline void MutateFingerprinted(std::vector<uint8_t>& bytes, size_t from, size_t to, size_t fingerprintAt,
                                const uint8_t* changes, size_t size) {
  constexpr size_t kFingerprintBytes = 8;
  const size_t covered = to - from;
  for (size_t at = 0; at + 4 <= size; at += 4) {
    const size_t offset = (changes[at] | changes[at + 1] << 8 | changes[at + 2] << 16) % covered;
    bytes[from + offset] = changes[at + 3];
  }
  const uint64_t fingerprint = consoleHashImage(bytes.data() + from, static_cast<uint32_t>(covered));
  for (size_t i = 0; i < kFingerprintBytes; ++i) bytes[fingerprintAt + i] = static_cast<uint8_t>(fingerprint >> (8 * i));
}

// The bytes a fuzz input stands for: with its first byte odd, the rest of the input itself; with
// it even, the real file changed at the places the rest names (MutateFingerprinted).
inline void TakeFuzzedBytes(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& real, size_t from, size_t to,
                            size_t fingerprintAt, const uint8_t* data, size_t size) {
  if (data[0] & 1) {
    bytes.assign(data + 1, data + size);
    return;
  }
  bytes = real;
  MutateFingerprinted(bytes, from, to, fingerprintAt, data + 1, size - 1);
}
