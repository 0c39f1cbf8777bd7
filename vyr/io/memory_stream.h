#pragma once

#include <cstdint>
#include <vector>

#include "vyr/io/stream.h"

namespace vyr::io {

// A stream over a byte buffer that grows as it is written past its end.
class MemoryStream final : public Stream {
 public:
  uint64_t GetSize() override { return data_.size(); }
  uint64_t GetPosition() override { return position_; }
  uint64_t Read(void* destination, uint64_t count) override;
  uint64_t Write(const void* source, uint64_t count) override;
  // The origin is ignored; the position must lie inside the stream (fatal otherwise).
  uint64_t Seek(uint64_t position, SeekOrigin origin) override;

  const std::vector<uint8_t>& GetData() const { return data_; }

 private:
  std::vector<uint8_t> data_;
  uint64_t position_ = 0;
};

}  // namespace vyr::io
