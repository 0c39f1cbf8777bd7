#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "console/vdp/vdp.h"
#include "tests/vdp/vdp_scene.h"

// Starts every test from a fresh VDP of a console of its own; a failing test leaves a picture of
// the lines it drew beside the test program.
class VdpTest : public ::testing::Test, protected vdp_scene::Scene {
 protected:
  void SetUp() override { resetVdp(); }

  void TearDown() override {
    if (!HasFailure() || lastLine_ < firstLine_) return;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string path = folder / (std::string(test->test_suite_name()) + "." + test->name() + ".png");
    if (saveDisplayPng(path, firstLine_, lastLine_)) {
      std::printf("Rendered lines written to %s\n", path.c_str());
    }
  }

  // Renders display lines first to last as one frame would.
  void render(uint32_t first, uint32_t last) {
    renderLines(first, last);
    firstLine_ = first;
    lastLine_ = last;
  }

  // Console pixel (x, y) of the display.
  uint32_t pixel(uint32_t x, uint32_t y) const { return pictureAt(x, y); }

 private:
  uint32_t firstLine_ = 1;
  uint32_t lastLine_ = 0;
};
