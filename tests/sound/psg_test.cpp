#include "console/sound/psg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <vector>

namespace {

Psg written(std::initializer_list<uint8_t> bytes) {
  Psg psg;
  for (uint8_t byte : bytes) psgWrite(psg, byte);
  return psg;
}

TEST(PsgWrite, LatchAndDataBytesReachTheirRegisters) {
  EXPECT_EQ(written({0x80, 0x01}).period[0], 0x010);
  EXPECT_EQ(written({0xA3, 0x7F}).period[1], 0x7F3);  // the data byte fills bits 4 to 10
  EXPECT_EQ(written({0xC5}).period[2], 0x005);

  const Psg volume = written({0x9F, 0x05});  // a data byte after a volume latch is a volume
  EXPECT_EQ(volume.volume[0], 5);
  EXPECT_EQ(volume.period[0], 0);

  const Psg dataFirst = written({0x12});  // the power-on latch selects channel 0's period
  EXPECT_EQ(dataFirst.period[0], 0x120);
}

TEST(PsgWrite, NoiseControlRestartsTheShiftRegister) {
  Psg psg;
  psg.noiseShift = 0x1234;
  psgWrite(psg, 0xE4);  // white noise, rate 0
  EXPECT_EQ(psg.noiseShift, 0x8000);
  EXPECT_EQ(psg.counter[3], 16);
  EXPECT_EQ(psg.period[3], 0x4);

  psgWrite(psg, 0x02);  // a data byte after the noise latch rewrites the control: rate 2
  EXPECT_EQ(psg.period[3], 0x2);
  EXPECT_EQ(psg.counter[3], 48);
}

TEST(PsgUpdate, RateThreeFollowsToneChannelTwo) {
  Psg psg = written({0xE3});
  EXPECT_EQ(psg.counter[3], 0);  // channel 2's counter is still 0
  psgWrite(psg, 0xC5);           // channel 2 period 5
  psgUpdate(psg);                // the tone step loads counter[2] = 5, then the noise reloads from it
  EXPECT_EQ(psg.counter[2], 5);
  EXPECT_EQ(psg.counter[3], 5);
}

// Update numbers at which the watched output changes from 0 to 1, or at all.
template <typename Watch>
std::vector<int> changes(Psg& psg, int updates, Watch watch) {
  std::vector<int> at;
  for (int update = 1; update <= updates; ++update) {
    const uint16_t before = watch(psg);
    psgUpdate(psg);
    if (watch(psg) != before) at.push_back(update);
  }
  return at;
}

std::vector<int> intervals(const std::vector<int>& at) {
  std::vector<int> gaps;
  for (size_t i = 1; i < at.size(); ++i) gaps.push_back(at[i] - at[i - 1]);
  return gaps;
}

TEST(PsgUpdate, ToneFrequencyFollowsThePeriod) {
  for (int period : {1, 0x010, 0x155, 0x7FF}) {
    Psg psg = written({static_cast<uint8_t>(0x80 | (period & 0xF)), static_cast<uint8_t>(period >> 4)});
    ASSERT_EQ(psg.period[0], period);
    const auto toggles = changes(psg, 2 * period * 20, [](const Psg& p) { return p.output[0]; });
    // The first update raises the output; after that it toggles every `period` updates, so a
    // cycle lasts 2 x period updates.
    ASSERT_EQ(toggles.size(), 40u) << "period " << period;
    EXPECT_EQ(toggles[0], 1);
    for (int gap : intervals(toggles)) EXPECT_EQ(gap, period) << "period " << period;
  }
}

TEST(PsgUpdate, PeriodZeroHoldsTheOutputHigh) {
  Psg psg;
  psgUpdate(psg);
  EXPECT_EQ(psg.output[0], 1);
  EXPECT_EQ(psg.output[1], 1);
  EXPECT_EQ(psg.output[2], 1);
  EXPECT_EQ(psgOutput(psg), 0);  // all volumes still 15
  for (int i = 0; i < 100; ++i) psgUpdate(psg);
  EXPECT_EQ(psg.output[0], 1);
}

TEST(PsgUpdate, NoiseShiftsOnEverySecondExpiry) {
  // From 0x8000 a periodic register rotates its single bit, so the noise output toggles once
  // every 16 shifts, that is every 16 x 2 x 16 updates at rate 0.
  Psg psg = written({0xE0});
  const auto toggles = changes(psg, 512 * 4, [](const Psg& p) { return p.output[3]; });
  ASSERT_EQ(toggles.size(), 4u);
  for (int gap : intervals(toggles)) EXPECT_EQ(gap, 512);
}

TEST(PsgUpdate, WhiteNoiseFeedsBackBitThree) {
  // Thirteen shifts (expiry 25 at update 400) move the bit from 15 to 2; white noise fed bit 3
  // into bit 15 on the thirteenth.
  struct Case {
    uint8_t control;
    uint16_t shift;
  };
  for (Case c : {Case{0xE0, 0x0004}, Case{0xE4, 0x8004}}) {
    Psg psg = written({c.control});
    for (int update = 0; update < 416; ++update) psgUpdate(psg);
    EXPECT_EQ(psg.noiseShift, c.shift) << "control " << int{c.control};
  }
}

TEST(PsgUpdate, UpdatesInARowMatchTheSameUpdatesOneByOne) {
  // Tone periods from 0 (held high) to long ones, counters caught anywhere in a period, every noise
  // rate, periodic and white, and runs from none to many periods.
  struct Case {
    uint16_t periods[3];
    uint16_t counters[4];
    uint8_t noiseControl;
  };
  const Case cases[] = {
      {{0, 1, 2}, {0, 0, 0, 0}, 0x00},        {{5, 0x3FF, 3}, {3, 0, 700, 9}, 0x04},
      {{0x7FF, 7, 0}, {0x7FF, 1, 0, 40}, 0x01}, {{2, 9, 13}, {1, 4, 13, 47}, 0x06},
      {{4, 6, 5}, {2, 6, 1, 0}, 0x03},          {{1, 1, 0}, {0, 1, 0, 0}, 0x07},
      {{3, 0x40, 0x123}, {1, 0x20, 0x50, 0x11}, 0x07},
  };
  for (const Case& c : cases) {
    for (uint32_t count : {0u, 1u, 5u, 6u, 48u, 97u, 2000u}) {
      Psg psg;
      psgWrite(psg, static_cast<uint8_t>(0xE0 | c.noiseControl));
      for (int channel = 0; channel < 3; ++channel) psg.period[channel] = c.periods[channel];
      for (int channel = 0; channel < 4; ++channel) psg.counter[channel] = c.counters[channel];
      psg.output[1] = 1;
      psg.noiseShift = 0x8001;
      Psg oneByOne = psg;
      psgUpdate(psg, count);
      for (uint32_t i = 0; i < count; ++i) psgUpdate(oneByOne);
      EXPECT_EQ(psg, oneByOne) << "noise control " << int{c.noiseControl} << ", " << count << " updates";
    }
  }
}

TEST(PsgOutput, SumsTheVolumesOfTheHighChannels) {
  Psg psg = written({0x90, 0xB0, 0xD0, 0xF0});
  for (uint16_t& output : psg.output) output = 1;
  EXPECT_EQ(psgOutput(psg), 9360);
  psg.output[1] = 0;
  psg.volume[3] = 4;
  EXPECT_EQ(psgOutput(psg), 2340 + 2340 + 931);
}

// The updates said to be quiet leave the output as it is, on random states of every kind of
// channel; and the bound is the flip itself for a tone that is heard.
TEST(PsgOutput, QuietUpdatesLeaveTheOutputAsItIs) {
  std::mt19937 random(1234);
  int bounded = 0;
  for (int state = 0; state < 400; ++state) {
    Psg psg;
    for (int write = 0; write < 12; ++write) psgWrite(psg, static_cast<uint8_t>(random()));
    psgUpdate(psg, random() % 3000);
    const uint32_t quiet = psgQuietUpdates(psg);
    const uint16_t output = psgOutput(psg);
    constexpr uint32_t kLongEnough = 5000;  // longer than any period
    for (uint32_t update = 0; update < std::min(quiet, kLongEnough); ++update) {
      psgUpdate(psg);
      ASSERT_EQ(psgOutput(psg), output) << "state " << state << ", update " << update << " of " << quiet;
    }
    if (quiet != kPsgQuietForGood) ++bounded;
  }
  EXPECT_GT(bounded, 100);

  Psg tone = written({0x80, 0x0A, 0x90});  // channel 0: period 10, heard
  psgUpdate(tone, 23);
  const uint32_t quiet = psgQuietUpdates(tone);
  EXPECT_EQ(quiet, tone.counter[0] - 1u);
  const uint16_t before = psgOutput(tone);
  psgUpdate(tone, quiet + 1);
  EXPECT_NE(psgOutput(tone), before);

  // Held high at period 0, the tone stays so for good; given a period, it will flip again.
  Psg held = written({0x80, 0x00, 0x90});
  psgUpdate(held, 5);
  EXPECT_EQ(psgQuietUpdates(held), kPsgQuietForGood);
  psgWrite(held, 0x83);
  EXPECT_NE(psgQuietUpdates(held), kPsgQuietForGood);
}

TEST(PsgConsole, TheConsolesPsgTakesWritesAndUpdates) {
  ConsolePsg psg;
  psgWrite(psg, 0x90);  // channel 0 at full volume, period 0: held high
  psgUpdate(psg);
  EXPECT_EQ(psgOutput(psg), 2340);
  psgWrite(psg, 0x9F);
  EXPECT_EQ(psgOutput(psg), 0);
}

}  // namespace
