#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "console/vdp/vdp.h"
#include "tests/vdp/vdp_scene.h"

// Starts every test from a fresh VDP; a failing test leaves a picture of the lines it drew
// beside the test program.
class VdpTest : public ::testing::Test {
 protected:
  void SetUp() override { vdp_scene::resetVdp(); }

  void TearDown() override {
    if (!HasFailure() || lastLine_ < firstLine_) return;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string path = folder / (std::string(test->test_suite_name()) + "." + test->name() + ".png");
    if (vdp_scene::saveDisplayPng(path, firstLine_, lastLine_)) {
      std::printf("Rendered lines written to %s\n", path.c_str());
    }
  }

  // Renders display lines first to last as one frame would.
  void render(uint32_t first, uint32_t last) {
    vdp_scene::renderLines(first, last);
    firstLine_ = first;
    lastLine_ = last;
  }

  // Console pixel (x, y) of the display; fails the test unless all four frame-buffer pixels of
  // its 2 x 2 block agree.
  static uint32_t pixel(uint32_t x, uint32_t y) {
    const uint32_t* frame = vdpFrameBuffer() + vdp_scene::frameBufferIndex(x, y);
    EXPECT_TRUE(frame[1] == frame[0] && frame[kFrameBufferWidth] == frame[0] &&
                frame[kFrameBufferWidth + 1] == frame[0])
        << "console pixel (" << x << ", " << y << ") is not a uniform 2 x 2 block";
    return frame[0];
  }

 private:
  uint32_t firstLine_ = 1;
  uint32_t lastLine_ = 0;
};
