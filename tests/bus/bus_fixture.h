#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"

// A console built around a synthetic cartridge image, for its bus.
class BusFixture : public testing::Test {
 protected:
  void Build(uint32_t length) {
    image_.assign(length, 0);
    Init();
  }

  void Init() {
    console = consoleCreate(image_.data(), static_cast<uint32_t>(image_.size()));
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
  std::unique_ptr<Console> console;
};
