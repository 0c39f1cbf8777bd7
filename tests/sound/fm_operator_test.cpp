#include <algorithm>
#include <array>
#include <vector>

#include "tests/sound/fm_test_support.h"

namespace {

using namespace fm_test;

TEST(FmTables, HoldTheTruncatedSinglePrecisionValues) {
  ChipPtr chip = makeChip();
  const FmTables& tables = chip->tables;
  EXPECT_FLOAT_EQ(chip->ratio, 1.2078693f);
  EXPECT_EQ(tables.frequency[1], 77);
  EXPECT_EQ(tables.frequency[2251], static_cast<int32_t>(2251.0f * chip->ratio * 64.0f));
  EXPECT_EQ(tables.wrap, 10132342);
  EXPECT_EQ(tables.sine[0], 0);
  EXPECT_EQ(tables.sine[256], 65536);
  EXPECT_EQ(tables.sine[768], -65536);
  EXPECT_EQ(tables.level[0], 8192);
  EXPECT_EQ(tables.level[64], 4096);  // 64 steps make one octave
  EXPECT_EQ(tables.level[1016], 0);
  EXPECT_EQ(tables.detune[3][31], static_cast<int32_t>(22.0f * chip->ratio * 64.0f));
  EXPECT_EQ(tables.detune[7][31], -tables.detune[3][31]);
}

TEST(FmOperators, TotalLevelScalesTheSlot) {
  struct Case {
    uint8_t totalLevel;
    int32_t scale;
  };
  for (Case c : {Case{0x00, 8192}, Case{0x08, 4096}, Case{0x7F, 0}, Case{0xFF, 0}}) {
    ChipPtr chip = makeChip();
    playSine(chip.get(), 0, 644, 4);
    writeSlot(chip.get(), 0x40, 0, 3, c.totalLevel);
    EXPECT_EQ(chip->channels[0]->slots[3].TLscale, c.scale);
    if (c.scale == 0) {
      const Stereo out = render(chip.get(), kSampleRate);
      EXPECT_EQ(out.left, std::vector<int16_t>(kSampleRate, 0));
    }
  }
}

struct Held {
  int algorithm = 7;
  std::vector<int> loud;  // slots heard at a quarter of full scale; the others are silent
  int feedback = 0;
  std::array<int32_t, 2> history = {0, 0};  // slot 0's feedback history
  int firstSlotIndex = 100;  // slot 0's sine index; slot n sits at 100 + 150 n
};

// Channel 0 with every phase held still at its own point of the sine, the slots at their levels,
// ready for the sample to look at.
ChipPtr heldChip(const Held& held) {
  ChipPtr chip = makeChip();
  FmChip* c = chip.get();
  writeChannel(c, 0xB0, 0, static_cast<uint8_t>(held.feedback << 3 | held.algorithm));
  for (int slot = 0; slot < 4; ++slot) {
    const bool heard = std::find(held.loud.begin(), held.loud.end(), slot) != held.loud.end();
    writeSlot(c, 0x30, 0, slot, 0x01);
    writeSlot(c, 0x40, 0, slot, heard ? 0x10 : 0x7F);
    writeSlot(c, 0x50, 0, slot, 0x1F);
    writeSlot(c, 0x80, 0, slot, 0x0F);
  }
  setFrequency(c, 0, 0, 0);  // F-number 0: no phase increment
  keys(c, 0, 0xF);
  skip(c, 1);
  FmChannel& channel = *c->channels[0];
  for (int slot = 0; slot < 4; ++slot) {
    const int index = slot == 0 ? held.firstSlotIndex : 100 + 150 * slot;
    channel.slots[slot].phase = static_cast<uint32_t>(index & 1023) << 16;
  }
  channel.feedbackHistory[0] = held.history[0];
  channel.feedbackHistory[1] = held.history[1];
  return chip;
}

int16_t heldSample(const Held& held) { return render(heldChip(held).get(), 1).left[0]; }

TEST(FmOperators, EachAlgorithmConnectsItsSlots) {
  struct Algorithm {
    std::vector<int> feeds[3];  // slots fed by slots 0, 1 and 2
    std::vector<int> carriers;
  };
  const Algorithm algorithms[8] = {
      {{{1}, {2}, {3}}, {3}},
      {{{2}, {2}, {3}}, {3}},
      {{{3}, {2}, {3}}, {3}},
      {{{1}, {3}, {3}}, {3}},
      {{{1}, {}, {3}}, {1, 3}},
      {{{1, 2, 3}, {}, {}}, {1, 2, 3}},
      {{{1}, {}, {}}, {1, 2, 3}},
      {{{}, {}, {}}, {0, 1, 2, 3}},
  };
  const auto contains = [](const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
  };
  for (int a = 0; a < 8; ++a) {
    const Algorithm& algorithm = algorithms[a];
    for (int n = 0; n < 4; ++n) {
      EXPECT_EQ(heldSample({.algorithm = a, .loud = {n}}) != 0, contains(algorithm.carriers, n)) << "algorithm " << a << " slot " << n;
    }
    // With two slots heard, the carrier m sounds different exactly when n modulates it directly.
    for (int n = 0; n < 3; ++n) {
      for (int m : algorithm.carriers) {
        if (m <= n) continue;
        const bool modulated = heldSample({.algorithm = a, .loud = {n, m}}) !=
                               heldSample({.algorithm = a, .loud = {n}}) + heldSample({.algorithm = a, .loud = {m}});
        EXPECT_EQ(modulated, contains(algorithm.feeds[n], m)) << "algorithm " << a << " slots " << n << " > " << m;
      }
    }
  }
}

TEST(FmOperators, FeedbackMovesTheFirstSlotsSineIndex) {
  // Algorithm 7 hears slot 0 alone; its modulation input is (h1 + h2) >> (9 - feedback), and half
  // of that moves the sine index.
  struct Case {
    int feedback;
    int32_t historySum;
    int indexMove;
  };
  for (Case c : {Case{7, 16384, 2048}, Case{1, 16384, 32}, Case{4, 16384, 256}, Case{7, 1000, 125},
                 Case{7, -1000, -125}, Case{0, 16384, 0}}) {
    const int32_t newer = c.historySum - c.historySum / 2;
    ChipPtr chip = heldChip({.loud = {0}, .feedback = c.feedback, .history = {c.historySum / 2, newer}});
    const int16_t withFeedback = render(chip.get(), 1).left[0];
    const int16_t moved = heldSample({.loud = {0}, .firstSlotIndex = 100 + c.indexMove});
    EXPECT_EQ(withFeedback, moved) << "feedback " << c.feedback << " history " << c.historySum;
    EXPECT_NE(moved, 0);
    // The history keeps slot 0's two latest outputs.
    EXPECT_EQ(chip->channels[0]->feedbackHistory[0], newer);
    EXPECT_EQ(chip->channels[0]->feedbackHistory[1], withFeedback);
  }
}

}  // namespace
