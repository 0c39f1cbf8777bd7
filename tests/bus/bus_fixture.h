#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/bus/bus.h"
#include "console/bus/cartridge.h"

// A bus built around a synthetic cartridge image, the way console initialisation builds it.
class BusFixture : public testing::Test {
 protected:
  void Build(uint32_t length) {
    image_.assign(length, 0);
    Init();
  }

  void Init() {
    const auto length = static_cast<uint32_t>(image_.size());
    cartridgeReadHeader(image_.data(), length);
    busInit(image_.data(), length, cartridgeBankCount(length));
  }

  void PutLong(uint32_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) image_[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
  }

  // Runs body and returns what it printed on standard output.
  template <typename Body>
  static std::string Printed(Body body) {
    testing::internal::CaptureStdout();
    body();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }

  std::vector<uint8_t> image_;
};
