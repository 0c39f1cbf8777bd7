// The game's sound through the headless runner's WAV output: the title is not silent, and each
// look's level theme spreads over the spectrum, with bass under it and something bright on top.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "tests/cartridge/game_run.h"
#include "tests/io/test_files.h"

namespace {

using namespace cartridge_test;

constexpr uint32_t kSampleRate = 44100;
constexpr uint32_t kSamplesPerFrame = 735;

// The mono mix of a 16-bit stereo WAV file's data chunk, from -1 to 1; empty when the file is not
// one.
std::vector<float> ReadMonoWav(const std::string& path) {
  const std::vector<uint8_t> file = test_files::ReadFileBytes(path);
  const auto little = [&](size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | file[at + i];
    return value;
  };
  if (file.size() < 12 || std::string(file.begin(), file.begin() + 4) != "RIFF") return {};
  for (size_t chunk = 12; chunk + 8 <= file.size(); chunk += 8 + little(chunk + 4, 4)) {
    const uint32_t size = little(chunk + 4, 4);
    if (std::string(file.begin() + chunk, file.begin() + chunk + 4) != "data" || chunk + 8 + size > file.size()) continue;
    std::vector<float> mono(size / 4);
    for (size_t i = 0; i < mono.size(); ++i) {
      const auto left = static_cast<int16_t>(little(chunk + 8 + i * 4, 2));
      const auto right = static_cast<int16_t>(little(chunk + 10 + i * 4, 2));
      mono[i] = static_cast<float>(left + right) / 65536.0f;
    }
    return mono;
  }
  return {};
}

double Rms(const std::vector<float>& samples) {
  double sum = 0;
  for (float sample : samples) sum += double{sample} * sample;
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// In-place radix-2 transform; the length is a power of two.
void Fft(std::vector<std::complex<double>>& values) {
  const size_t n = values.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j |= bit;
    if (i < j) std::swap(values[i], values[j]);
  }
  for (size_t length = 2; length <= n; length <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(length));
    for (size_t start = 0; start < n; start += length) {
      std::complex<double> twiddle = 1;
      for (size_t k = 0; k < length / 2; ++k, twiddle *= step) {
        const std::complex<double> even = values[start + k];
        const std::complex<double> odd = values[start + k + length / 2] * twiddle;
        values[start + k] = even + odd;
        values[start + k + length / 2] = even - odd;
      }
    }
  }
}

// Shares of the signal's power below `bassTop` and above `trebleBottom` (Hz), from Hann-windowed
// transforms of 4096 samples laid end to end.
struct BandShares {
  double bass = 0;
  double treble = 0;
};

BandShares MeasureBands(const std::vector<float>& samples, double bassTop, double trebleBottom) {
  constexpr size_t kWindow = 4096;
  double bass = 0, treble = 0, total = 0;
  std::vector<std::complex<double>> bins(kWindow);
  for (size_t start = 0; start + kWindow <= samples.size(); start += kWindow) {
    for (size_t i = 0; i < kWindow; ++i) {
      const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / kWindow);
      bins[i] = samples[start + i] * hann;
    }
    Fft(bins);
    for (size_t k = 1; k < kWindow / 2; ++k) {
      const double frequency = static_cast<double>(k) * kSampleRate / kWindow;
      const double power = std::norm(bins[k]);
      total += power;
      if (frequency < bassTop) bass += power;
      if (frequency > trebleBottom) treble += power;
    }
  }
  return total > 0 ? BandShares{bass / total, treble / total} : BandShares{};
}

TEST(CartridgeSound, TitleIsHeardAndTheLevelThemeHasBassAndTreble) {
  // The title (and its theme) from about frame 160; Start at frame 220 and then nothing, so that
  // the level theme plays alone from frame 480, the level having started at about frame 430.
  const std::filesystem::path wav = std::filesystem::path(FARROWDELL_CARTRIDGE_SNAPSHOTS) / "first_level.wav";
  std::filesystem::create_directories(wav.parent_path());
  const GameRun run = PlayCartridge({"--frames", "780", "--wav", wav}, "1 -\n220 START\n225 -\n");
  ASSERT_TRUE(run.completed) << run.output;
  const std::vector<float> all = ReadMonoWav(wav);
  ASSERT_EQ(all.size(), 780 * kSamplesPerFrame);

  const std::vector<float> title(all.begin() + 170 * kSamplesPerFrame, all.begin() + 220 * kSamplesPerFrame);
  const std::vector<float> level(all.begin() + 480 * kSamplesPerFrame, all.end());
  EXPECT_GT(Rms(title), 0.02);
  EXPECT_GT(Rms(level), 0.02);
  const BandShares bands = MeasureBands(level, 250, 3000);
  EXPECT_GT(bands.bass, 0.05) << "share of the power under 250 Hz";
  EXPECT_GT(bands.treble, 0.005) << "share of the power over 3 kHz";
}

// The themes of the other looks, each reached by a password: the level's first five seconds.
TEST(CartridgeSound, EachLooksThemeHasBassAndTreble) {
  const std::pair<const char*, const char*> looks[] = {{"GLOW", "night"}, {"CAPS", "cave"}, {"MIST", "marsh"}};
  for (const auto& [password, look] : looks) {
    uint32_t start = 0;
    const std::string script = PasswordInput(password, start);
    const uint32_t from = start + 320, frames = from + 300;
    const std::filesystem::path wav =
        std::filesystem::path(FARROWDELL_CARTRIDGE_SNAPSHOTS) / (std::string(look) + ".wav");
    std::filesystem::create_directories(wav.parent_path());
    const GameRun run = PlayCartridge({"--frames", std::to_string(frames), "--wav", wav}, script);
    ASSERT_TRUE(run.completed) << run.output;
    EXPECT_EQ(run.Byte(kStatusScene), kSceneLevel) << look;
    const std::vector<float> all = ReadMonoWav(wav);
    ASSERT_EQ(all.size(), frames * kSamplesPerFrame);
    const std::vector<float> theme(all.begin() + from * kSamplesPerFrame, all.end());
    EXPECT_GT(Rms(theme), 0.02) << look;
    const BandShares bands = MeasureBands(theme, 250, 3000);
    EXPECT_GT(bands.bass, 0.05) << look << ": share of the power under 250 Hz";
    EXPECT_GT(bands.treble, 0.005) << look << ": share of the power over 3 kHz";
  }
}

}  // namespace
