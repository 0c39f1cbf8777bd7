// The sound device taken away while the program plays and given back: a sound server of the
// test's own whose only sink goes and comes again. The game must play on at its pace, tell the
// player in a corner of the window, and be heard again without a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/play/play_session.h"
#include "tests/play/screen_checks.h"
#include "tests/support/sound_server.h"

namespace {

using namespace play_test;
using test_support::Picture;
using test_support::SoundServer;

const std::string kSnapshots = FARROWDELL_SNAPSHOTS;
constexpr double kRecordSeconds = 2.0;
// The title theme is far above this; silence is 0.
constexpr double kHeardLevel = 0.01;
// Readings of the title a phase takes, ten a second: the title's rates change twice a second, so
// the median stands on several of its measurements, not on the one that happened to be first.
constexpr size_t kReadings = 30;

// The end of the notice's line in the lower right corner, where it stands over the background
// picture at the screen's right edge: no light grey there but the notice's text.
constexpr int kNoticeLeft = PlaySession::kScreenWidth - 130;
constexpr int kNoticeTop = PlaySession::kScreenHeight - 44;
constexpr int kNoticeWidth = 110;
constexpr int kNoticeHeight = 24;

bool ShowsTheNotice(const Picture& screen) {
  if (screen.IsEmpty()) return false;
  int text = 0;
  for (int y = kNoticeTop; y < kNoticeTop + kNoticeHeight; ++y) {
    for (int x = kNoticeLeft; x < kNoticeLeft + kNoticeWidth; ++x) {
      const test_support::Rgb pixel = screen.At(x, y);
      text += pixel.r > 220 && pixel.g > 220 && pixel.b > 220;
    }
  }
  return text > 40;
}

float Median(std::vector<float> values) {
  if (values.empty()) return 0.0f;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

class SoundDevice : public ::testing::Test {
 protected:
  // The 68000 rate the window title shows; -1 when it shows none.
  float M68kRate() {
    float window = 0.0f;
    float m68k = -1.0f;
    const std::string title = session_.WaitForTitle("Window FPS: ", 1);
    return std::sscanf(title.c_str(), "Window FPS: %f :: 68000 FPS: %f", &window, &m68k) == 2 ? m68k : -1.0f;
  }
  // Polls until the condition holds, for at most the time given, noting at each poll the 68000
  // rate the window title shows.
  bool WaitNotingRates(std::vector<float>& rates, const std::function<bool()>& condition, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (const float rate = M68kRate(); rate >= 0.0f) rates.push_back(rate);
      PlaySession::Wait(0.1);
    }
    return true;
  }
  // Complete once the program has ended.
  bool OutputHas(const std::string& text) const { return session_.Output().find(text) != std::string::npos; }

  // The 68000 ran at 60 frames a second: a pass of the machine's scheduler may show in one
  // measurement, never in most of them, and nothing made up for lost time by running faster (a
  // measurement of 30 frames that ends a few milliseconds early on a busy machine reads 61 or 62).
  static void ExpectSixtyFrames(const std::vector<float>& rates, const char* phase) {
    ASSERT_GE(rates.size(), 3u) << phase;
    const auto [lowest, highest] = std::minmax_element(rates.begin(), rates.end());
    std::printf("68000 FPS %s: median %.2f, lowest %.2f, highest %.2f over %zu readings\n", phase, Median(rates),
                *lowest, *highest, rates.size());
    EXPECT_NEAR(Median(rates), 60.0f, 1.0f) << phase;
    EXPECT_LE(*highest, 63.0f) << phase;
  }

  PlaySession session_{"sound-device"};
};

TEST_F(SoundDevice, LostInPlayTheGameGoesOnTellsThePlayerAndIsHeardAgainWhenItIsBack) {
  SoundServer server;
  if (!server.IsRunning()) GTEST_SKIP() << server.Failure();
  ASSERT_TRUE(session_.Start(server.Environment()));
  ASSERT_FALSE(session_.WaitForTitle("Window FPS: ", 15).empty()) << session_.Output();
  // The first measurement runs from the program's start, before emulation began.
  std::vector<float> starting;
  ASSERT_TRUE(WaitNotingRates(starting, [&] { return !starting.empty() && starting.back() > 30.0f; }, 20));

  // The title theme on the sink.
  std::vector<float> withSound;
  ASSERT_TRUE(WaitNotingRates(withSound, [&] { return withSound.size() >= kReadings; }, 30));
  const std::string before = kSnapshots + "/sound-device-before.wav";
  ASSERT_TRUE(server.Record(before, kRecordSeconds, 15));
  EXPECT_GT(test_support::SoxLevel(before), kHeardLevel) << session_.Output();
  EXPECT_FALSE(ShowsTheNotice(session_.Screenshot("with-sound")));

  // The sink goes: the player is told in the corner, and the game goes on.
  ASSERT_TRUE(server.RemoveSink());
  std::vector<float> withoutSound;
  ASSERT_TRUE(WaitNotingRates(withoutSound, [&] { return ShowsTheNotice(session_.Screenshot("sound-lost")); }, 10));
  ASSERT_TRUE(WaitNotingRates(withoutSound, [&] { return withoutSound.size() >= kReadings; }, 30));

  // It comes back: a later look finds it, and the game is heard on it.
  ASSERT_TRUE(server.AddSink());
  const std::string after = kSnapshots + "/sound-device-after.wav";
  ASSERT_TRUE(WaitNotingRates(withoutSound, [&] {
    return server.Record(after, kRecordSeconds / 2, 10) && test_support::SoxLevel(after) > kHeardLevel;
  }, 20));
  ASSERT_TRUE(server.Record(after, kRecordSeconds, 15));
  EXPECT_GT(test_support::SoxLevel(after), kHeardLevel);
  EXPECT_FALSE(ShowsTheNotice(session_.Screenshot("sound-back")));
  std::vector<float> soundBack;
  ASSERT_TRUE(WaitNotingRates(soundBack, [&] { return soundBack.size() >= kReadings; }, 30));

  ExpectSixtyFrames(withSound, "with sound");
  ExpectSixtyFrames(withoutSound, "without sound");
  ExpectSixtyFrames(soundBack, "sound back");
  EXPECT_EQ(session_.Terminate(), 0) << session_.Output();
  EXPECT_TRUE(session_.NewCrashReports().empty());
  EXPECT_TRUE(OutputHas("VoiceSDL2::Update() - The sound device is gone (SDL reports it disconnected); "
                        "continuing without sound until a sound device opens"))
      << session_.Output();
  EXPECT_TRUE(OutputHas("VoiceSDL2::Update() - Sound plays again on SDL's \"pulseaudio\" audio driver"));
}

}  // namespace
