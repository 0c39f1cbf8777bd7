#pragma once

#include <cstdlib>

#include "tests/play/play_session.h"
#include "tests/support/desktop.h"

namespace play_test {

// On the 1280 × 720 screen the program fills in full screen, the console picture is 1008 × 720 at
// 1.4 : 1, centred: the background shows in 136 columns at each side.
inline constexpr int kPictureLeft = 136;
inline constexpr int kPictureWidth = 1008;
inline constexpr int kHeight = PlaySession::kScreenHeight;

inline int Distance(test_support::Rgb a, test_support::Rgb b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Mean colour distance over the full-screen picture, every other pixel.
inline double PictureDifference(const test_support::Picture& a, const test_support::Picture& b) {
  double sum = 0;
  for (int y = 0; y < kHeight; y += 2) {
    for (int x = kPictureLeft; x < kPictureLeft + kPictureWidth; x += 2) sum += Distance(a.At(x, y), b.At(x, y));
  }
  return sum / ((kHeight / 2) * (kPictureWidth / 2));
}

// Pixels of the title logo's warm yellows and oranges in the upper half of the full-screen picture.
inline int WarmPixels(const test_support::Picture& screen) {
  int warm = 0;
  for (int y = 0; y < kHeight / 2; ++y) {
    for (int x = kPictureLeft; x < kPictureLeft + kPictureWidth; ++x) {
      const test_support::Rgb pixel = screen.At(x, y);
      warm += pixel.r > 200 && pixel.g > 100 && pixel.b < 100;
    }
  }
  return warm;
}

}  // namespace play_test
