/*
 * Reads a file in 64 KiB chunks, stopping once more than maxBytes bytes are held.
 */
#include "tools/farrowdell-headless/read_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

bool ReadFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes, std::string& reason) {
  bytes.clear();
  const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (file == nullptr) {
    reason = std::strerror(errno);
    return false;
  }
  uint8_t chunk[65536];
  while (bytes.size() <= maxBytes) {
    const size_t count = std::fread(chunk, 1, sizeof chunk, file.get());
    bytes.insert(bytes.end(), chunk, chunk + count);
    if (count < sizeof chunk) break;
  }
  if (std::ferror(file.get()) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  // The last chunk can overshoot: with maxBytes 100 and a 200-byte file, all 200 bytes are read
  // and then cut to 101.
  if (bytes.size() > maxBytes + 1) bytes.resize(maxBytes + 1);
  return true;
}
