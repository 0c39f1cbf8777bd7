#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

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

// The level's reddish-brown ground along the bottom of the full-screen picture, every other
// pixel: the title screen has none there.
inline int GroundPixels(const test_support::Picture& screen) {
  int ground = 0;
  for (int y = kHeight - 100; y < kHeight - 20; y += 2) {
    for (int x = kPictureLeft; x < kPictureLeft + kPictureWidth; x += 2) {
      const test_support::Rgb pixel = screen.At(x, y);
      ground += pixel.r >= 60 && pixel.r <= 130 && pixel.g >= 40 && pixel.g <= 90 && pixel.r > pixel.g + 15 &&
                pixel.r > pixel.b + 10;
    }
  }
  return ground;
}

// A screen that stands still and is unlike the one given (a window has come over it), for at most
// the time: a screen standing still for a moment before the window came is not taken for it.
inline test_support::Picture WaitForStillScreenUnlike(PlaySession& session, const test_support::Picture& other,
                                                      const std::string& what, double seconds) {
  test_support::Picture still;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  do {
    still = session.WaitForStillScreen(what, seconds);
  } while (PictureDifference(other, still) <= 1.0 && std::chrono::steady_clock::now() < deadline);
  return still;
}

// Escape over the running game, and the screen once the pause menu stands over it.
inline test_support::Picture OpenPauseMenu(PlaySession& session, const std::string& what, double seconds = 60) {
  const test_support::Picture before = session.Screenshot(what);
  session.TapKey("Escape");
  return WaitForStillScreenUnlike(session, before, what, seconds);
}

// Waits until the file's last change is later than the time given (the program has written it),
// for at most the time; false when it has not.
inline bool WaitForFileWrittenAfter(const std::string& path, std::filesystem::file_time_type after, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::error_code error;
  while (std::filesystem::last_write_time(path, error) <= after || error) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    PlaySession::Wait(0.1);
  }
  return true;
}

}  // namespace play_test
