#include <algorithm>
#include <cmath>

#include "tests/sound/fm_test_support.h"

namespace {

using namespace fm_test;

// Positions (in samples, interpolated) where the signal rises through zero.
std::vector<double> risingCrossings(const std::vector<int16_t>& signal) {
  std::vector<double> at;
  for (size_t i = 1; i < signal.size(); ++i) {
    const double before = signal[i - 1];
    const double now = signal[i];
    if (before < 0 && now >= 0) at.push_back(static_cast<double>(i - 1) + before / (before - now));
  }
  return at;
}

// The mean frequency over the signal, from its first to its last rising zero crossing.
double measuredFrequency(const std::vector<int16_t>& signal) {
  const std::vector<double> at = risingCrossings(signal);
  if (at.size() < 2) return 0.0;
  return static_cast<double>(at.size() - 1) / (at.back() - at.front()) * kSampleRate;
}

double chipFrequency(int fnum, int block) {
  return fnum * std::ldexp(1.0, block - 1) * kClock / 144.0 / 1048576.0;
}

TEST(FmTone, FrequencyFollowsFNumberAndBlock) {
  struct Case {
    int channel, fnum, block;
  };
  const Case cases[] = {
      {0, 644, 4}, {1, 1000, 3}, {2, 2047, 7}, {3, 672, 5}, {4, 1800, 0}, {5, 1200, 6}, {0, 0x481, 2},
  };
  for (const Case& c : cases) {
    ChipPtr chip = makeChip();
    playSine(chip.get(), c.channel, c.fnum, c.block);
    const Stereo out = render(chip.get(), kSampleRate);
    const double expected = chipFrequency(c.fnum, c.block);
    EXPECT_NEAR(measuredFrequency(out.left), expected, expected * 0.005)
        << "channel " << c.channel << " F-number " << c.fnum << " block " << c.block;
    EXPECT_EQ(out.left, out.right);
  }
}

TEST(FmTone, MultipleScalesTheFrequency) {
  struct Case {
    uint8_t detuneMultiple;
    double factor;
  };
  for (Case c : {Case{0x00, 0.5}, Case{0x01, 1.0}, Case{0x03, 3.0}, Case{0x0F, 15.0}}) {
    ChipPtr chip = makeChip();
    playSine(chip.get(), 0, 644, 4, c.detuneMultiple);
    const double expected = chipFrequency(644, 4) * c.factor;
    EXPECT_NEAR(measuredFrequency(render(chip.get(), kSampleRate).left), expected, expected * 0.005)
        << "multiple register " << int{c.detuneMultiple};
  }
}

TEST(FmTone, ChannelThreeModeGivesItsFirstSlotsTheirOwnFrequencies) {
  struct Case {
    int slot;
    int fnum;  // the frequency the slot must play
  };
  // 0xA9 sets slot 0, 0xA8 slot 1, 0xAA slot 2 (each after its high byte at 0xAD, 0xAC, 0xAE);
  // slot 3 keeps the channel's own frequency.
  for (Case c : {Case{0, 500}, Case{1, 700}, Case{2, 900}, Case{3, 1100}}) {
    for (uint8_t mode : {0x40, 0x00}) {
      ChipPtr chip = makeChip();
      playSine(chip.get(), 2, 1100, 4, 0x01, c.slot);
      writeRegister(chip.get(), 0, 0x27, mode);
      const std::pair<uint8_t, int> entries[] = {{0xA9, 500}, {0xA8, 700}, {0xAA, 900}};
      for (auto [low, fnum] : entries) {
        writeRegister(chip.get(), 0, static_cast<uint8_t>(low + 4), static_cast<uint8_t>(4 << 3 | fnum >> 8));
        writeRegister(chip.get(), 0, low, static_cast<uint8_t>(fnum & 0xFF));
      }
      const double expected = chipFrequency(mode ? c.fnum : 1100, 4);
      EXPECT_NEAR(measuredFrequency(render(chip.get(), kSampleRate / 2).left), expected, expected * 0.005)
          << "slot " << c.slot << " mode " << int{mode};
    }
  }
}

int32_t omegaDeltaAfterOneSample(FmChip* chip, uint8_t detuneMultiple) {
  writeSlot(chip, 0x30, 0, 3, detuneMultiple);
  skip(chip, 1);
  return chip->channels[0]->slots[3].omegaDelta;
}

TEST(FmTone, DetuneMovesTheIncrementSymmetricallyAndAtOnce) {
  ChipPtr chip = makeChip();
  playSine(chip.get(), 0, 0x500, 6);
  const int32_t plain = omegaDeltaAfterOneSample(chip.get(), 0x01);
  EXPECT_EQ(omegaDeltaAfterOneSample(chip.get(), 0x00) * 2, plain);
  for (int row = 1; row < 4; ++row) {
    const int32_t up = omegaDeltaAfterOneSample(chip.get(), static_cast<uint8_t>(row << 4 | 1));
    const int32_t down = omegaDeltaAfterOneSample(chip.get(), static_cast<uint8_t>((row + 4) << 4 | 1));
    EXPECT_GT(up, plain) << "row " << row;
    EXPECT_EQ(up - plain, plain - down) << "row " << row;
  }
}

TEST(FmTone, ANegativeDetunedIncrementWraps) {
  ChipPtr chip = makeChip();
  playSine(chip.get(), 0, 0, 7);  // F-number 0 at block 7: key code 28
  const int32_t wrapped = omegaDeltaAfterOneSample(chip.get(), 0x71);
  EXPECT_EQ(wrapped, chip->tables.wrap - static_cast<int32_t>(22 * chip->ratio * 64.0f));
}

// The largest absolute sample in each window of `window` samples.
std::vector<int> windowPeaks(const std::vector<int16_t>& signal, size_t window) {
  std::vector<int> peaks;
  for (size_t start = 0; start + window <= signal.size(); start += window) {
    int peak = 0;
    for (size_t i = start; i < start + window; ++i) peak = std::max(peak, std::abs(int{signal[i]}));
    peaks.push_back(peak);
  }
  return peaks;
}

// The shortest and longest time between rising zero crossings, in samples.
std::pair<double, double> periodRange(const std::vector<int16_t>& signal) {
  const std::vector<double> at = risingCrossings(signal);
  double shortest = 1e9, longest = 0;
  for (size_t i = 1; i < at.size(); ++i) {
    shortest = std::min(shortest, at[i] - at[i - 1]);
    longest = std::max(longest, at[i] - at[i - 1]);
  }
  return {shortest, longest};
}

TEST(FmLfo, ModulatesAmplitudeAndPitchByTheChannelsDepths) {
  struct Case {
    uint8_t lfo;  // register 0x22
    uint8_t amsPms;  // low bits of 0xB4
    uint8_t amDecay;  // the carrier's 0x60: bit 7 lets the LFO change its amplitude
    double lowestPeakRatio;  // quietest window against the loudest
    double periodSwing;  // longest period between crossings against the shortest
  };
  const Case cases[] = {
      {0x0F, 0x30, 0x80, 0.25, 1.0},  // AMS 3: down to level-table entry 128, two octaves
      {0x0F, 0x20, 0x80, 0.5, 1.0},   // AMS 2: entry 64, an octave
      {0x0F, 0x10, 0x80, 0.84, 1.0},  // AMS 1: entry 16
      {0x0F, 0x30, 0x00, 1.0, 1.0},   // AMS 3 on a slot without AM
      {0x0F, 0x07, 0x80, 1.0, 1.14},  // PMS 7: F-number +-1092/16384
      {0x07, 0x37, 0x80, 1.0, 1.0},   // LFO off: neither
  };
  for (const Case& c : cases) {
    ChipPtr chip = makeChip();
    playSine(chip.get(), 0, 1200, 6);  // about 1950 Hz
    writeSlot(chip.get(), 0x60, 0, 3, c.amDecay);
    writeChannel(chip.get(), 0xB4, 0, static_cast<uint8_t>(0xC0 | c.amsPms));
    writeRegister(chip.get(), 0, 0x22, c.lfo);
    const Stereo out = render(chip.get(), kSampleRate / 4);
    const std::vector<int> peaks = windowPeaks(out.left, 46);
    const auto [low, high] = std::minmax_element(peaks.begin(), peaks.end());
    const auto [shortest, longest] = periodRange(out.left);
    const ::testing::Message which = ::testing::Message() << "case " << (&c - cases);
    EXPECT_NEAR(static_cast<double>(*low) / *high, c.lowestPeakRatio, 0.03) << which;
    EXPECT_NEAR(longest / shortest, c.periodSwing, 0.02) << which;
  }
}

TEST(FmLfo, RunsAtTheChipsEightFrequencies) {
  // The chip's LFO frequencies at an 8 MHz clock; amplitude modulation swells twice per cycle.
  const double lfoAt8MHz[8] = {3.98, 5.56, 6.02, 6.37, 6.88, 9.63, 48.1, 72.2};
  for (int index = 0; index < 8; ++index) {
    ChipPtr chip = makeChip();
    playSine(chip.get(), 0, 1200, 6);
    writeSlot(chip.get(), 0x60, 0, 3, 0x80);
    writeChannel(chip.get(), 0xB4, 0, 0xF0);  // AMS 3
    writeRegister(chip.get(), 0, 0x22, static_cast<uint8_t>(0x08 | index));
    const size_t window = 46;
    const std::vector<int> peaks = windowPeaks(render(chip.get(), 2 * kSampleRate).left, window);
    const auto [low, high] = std::minmax_element(peaks.begin(), peaks.end());
    const int middle = (*low + *high) / 2;
    std::vector<size_t> fallsAt;
    for (size_t i = 1; i < peaks.size(); ++i) {
      if (peaks[i - 1] >= middle && peaks[i] < middle) fallsAt.push_back(i);
    }
    ASSERT_GE(fallsAt.size(), 2u);
    const double swellsPerSecond =
        static_cast<double>(fallsAt.size() - 1) / static_cast<double>((fallsAt.back() - fallsAt.front()) * window) * kSampleRate;
    const double expected = 2 * lfoAt8MHz[index] * kClock / 8e6;
    EXPECT_NEAR(swellsPerSecond, expected, expected * 0.01) << "frequency index " << index;
  }
}

TEST(FmKeyCode, FollowsBlockAndTheTopFNumberBits) {
  // The chip's rule: bit 1 of the note is F-number bit 10, bit 0 is F11 AND (F10 OR F9 OR F8) OR
  // NOT F11 AND F10 AND F9 AND F8 (F11 being bit 10, F8 bit 7).
  ChipPtr chip = makeChip();
  for (int top = 0; top < 16; ++top) {
    const int fnum = top << 7;
    const bool f11 = top & 8, f10 = top & 4, f9 = top & 2, f8 = top & 1;
    const int note = (f11 ? 2 : 0) + ((f11 && (f10 || f9 || f8)) || (!f11 && f10 && f9 && f8) ? 1 : 0);
    for (int block : {0, 5}) {
      setFrequency(chip.get(), 1, fnum, block);
      EXPECT_EQ(chip->channels[1]->keycode, block * 4 + note) << "F-number " << fnum << " block " << block;
    }
  }
}

}  // namespace
