// The install data as the build leaves it beside the program: the menu font and the 20 pages of
// the game manual that the manual viewer shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tools/manual-pages/canvas.h"
#include "tools/manual-pages/typeface.h"

namespace {

const std::string kInstall = FARROWDELL_INSTALL_DIR;

TEST(InstallData, TheMenuFontIsATrueTypeFont) {
  const std::string path = kInstall + "/fonts/farrowdell.ttf";
  std::ifstream file(path, std::ios::binary);
  const std::vector<unsigned char> head(std::istreambuf_iterator<char>(file), {});
  ASSERT_GE(head.size(), 4u) << path;
  // The version of a font file with TrueType outlines.
  EXPECT_EQ(std::vector<unsigned char>(head.begin(), head.begin() + 4), (std::vector<unsigned char>{0, 1, 0, 0}));
  Typeface face;
  std::string error;
  EXPECT_TRUE(face.Load(path, error)) << error;
}

// The colours of the page, each rounded to 5 bits a component, with how many pixels have it.
std::map<int, int> Colours(const Canvas& page, int top, int bottom) {
  std::map<int, int> colours;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < page.Width(); ++x) {
      const Colour c = page.At(x, y);
      ++colours[static_cast<int>(c.r * 31) << 10 | static_cast<int>(c.g * 31) << 5 | static_cast<int>(c.b * 31)];
    }
  }
  return colours;
}

TEST(InstallData, TheManualHasTwentyPortraitPagesOfOneSizeWithSomethingOnEach) {
  Canvas first;
  for (int number = 1; number <= 20; ++number) {
    SCOPED_TRACE("page " + std::to_string(number));
    Canvas page;
    std::string error;
    ASSERT_TRUE(page.ReadPng(kInstall + "/textures/manual/" + std::to_string(number) + ".png", error)) << error;
    if (number == 1) {
      first = page;
      EXPECT_GT(page.Height(), page.Width());
    }
    EXPECT_EQ(page.Width(), first.Width());
    EXPECT_EQ(page.Height(), first.Height());
    // Not blank: the middle of the page, below any heading band and above any footer, has
    // text or pictures on a good part of it, not just its paper.
    const std::map<int, int> colours = Colours(page, page.Height() / 5, page.Height() * 4 / 5);
    const int paper = std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
                        return a.second < b.second;
                      })->second;
    const int pixels = page.Width() * (page.Height() * 4 / 5 - page.Height() / 5);
    EXPECT_GE(colours.size(), 16u);
    EXPECT_GT(pixels - paper, pixels / 20);
  }
}

}  // namespace
