#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "vyr/io/archive.h"

namespace test_files {

// A fresh folder under /tmp, removed with everything in it at the end of the test.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/farrowdell-test-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Builds expected archive bytes by hand: little-endian values and blocks with their headers.
class Bytes {
 public:
  template <typename T>
  Bytes& Value(T value) {
    const size_t end = data_.size();
    data_.resize(end + sizeof value);
    std::memcpy(data_.data() + end, &value, sizeof value);
    return *this;
  }
  Bytes& Raw(const std::vector<uint8_t>& raw) {
    const size_t end = data_.size();
    data_.resize(end + raw.size());
    if (!raw.empty()) std::memcpy(data_.data() + end, raw.data(), raw.size());
    return *this;
  }
  // A block with the hash of the name and the size its content gives it.
  Bytes& Block(std::string_view name, const Bytes& content) {
    return Header(vyr::io::HashString(name), 12 + content.data_.size()).Raw(content.data_);
  }
  Bytes& Header(uint32_t tag, uint64_t size) { return Value(tag).Value(size); }

  const std::vector<uint8_t>& Data() const { return data_; }
  operator const std::vector<uint8_t>&() const { return data_; }

 private:
  std::vector<uint8_t> data_;
};

}  // namespace test_files
