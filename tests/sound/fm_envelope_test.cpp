#include <algorithm>
#include <functional>

#include "tests/sound/fm_test_support.h"

namespace {

using namespace fm_test;

struct EnvelopeSetup {
  uint8_t keyScaleAttack = 0x1F;  // 0x50: RS in bits 7 and 6, AR
  uint8_t decay = 0x00;           // 0x60
  uint8_t sustainRate = 0x00;     // 0x70
  uint8_t levelRelease = 0x0F;    // 0x80: SL in the high nibble, RR
  uint8_t ssg = 0x00;             // 0x90
  int fnum = 0x400;               // key code 2 at block 0
  int block = 0;
};

// Channel 0 with only slot 3 audible, set up as given; not keyed.
ChipPtr envelopeChip(const EnvelopeSetup& setup) {
  ChipPtr chip = makeChip();
  FmChip* c = chip.get();
  writeChannel(c, 0xB0, 0, 0x07);
  for (int slot = 0; slot < 4; ++slot) {
    writeSlot(c, 0x30, 0, slot, 0x01);
    writeSlot(c, 0x40, 0, slot, slot == 3 ? 0x00 : 0x7F);
    writeSlot(c, 0x50, 0, slot, setup.keyScaleAttack);
    writeSlot(c, 0x60, 0, slot, setup.decay);
    writeSlot(c, 0x70, 0, slot, setup.sustainRate);
    writeSlot(c, 0x80, 0, slot, setup.levelRelease);
    writeSlot(c, 0x90, 0, slot, setup.ssg);
  }
  setFrequency(c, 0, setup.fnum, setup.block);
  return chip;
}

FmSlot& carrier(FmChip* chip) { return chip->channels[0]->slots[3]; }

// EG ticks until the carrier meets `done`, rendering one sample at a time; -1 if it never does.
int64_t ticksUntil(FmChip* chip, const std::function<bool(const FmSlot&)>& done, int sampleLimit = 200000) {
  const uint32_t start = chip->eg.counter;
  for (int n = 0; n < sampleLimit; ++n) {
    if (done(carrier(chip))) return chip->eg.counter - start;
    skip(chip, 1);
  }
  return -1;
}

// EG ticks between envelope updates at an effective rate.
int updateSpacing(int rate) { return rate < 48 ? 1 << (11 - rate / 4) : 1; }

// Ticks for a linear change of `amount` at an effective rate from 8 up: the rate's eight
// columns add 4, 5, 6 or 7 steps (by rate mod 4) below 48, twice that times 1, 2 or 4 up to 59,
// and 8 each from 60.
double linearTicks(int amount, int rate) {
  const int stepsPerEightUpdates = rate < 48   ? 4 + rate % 4
                                   : rate < 60 ? (8 + 2 * (rate % 4)) << ((rate - 48) / 4)
                                               : 64;
  return amount * 8.0 * updateSpacing(rate) / stepsPerEightUpdates;
}

TEST(FmEnvelope, DecayReachesTheSustainLevelInTheTicksItsRatePredicts) {
  struct Case {
    EnvelopeSetup setup;
    int effectiveRate;
  };
  const Case cases[] = {
      {{.decay = 16, .levelRelease = 0xF0}, 32},
      {{.keyScaleAttack = 0xDF, .decay = 14, .levelRelease = 0xF0}, 30},  // RS 3: key code 2 adds 2
      {{.keyScaleAttack = 0xDF, .decay = 20, .levelRelease = 0xF0, .fnum = 0x480}, 43},  // key code 3
      {{.keyScaleAttack = 0xDF, .decay = 16, .levelRelease = 0xF0, .fnum = 0x380}, 33},  // key code 1
      {{.keyScaleAttack = 0xDF, .decay = 10, .levelRelease = 0xA0, .block = 4}, 38},  // key code 18
      {{.keyScaleAttack = 0x5F, .decay = 10, .levelRelease = 0xA0, .block = 4}, 24},  // RS 1: 18 >> 2
      {{.decay = 25, .levelRelease = 0xF0}, 50},
      {{.decay = 29, .levelRelease = 0x80}, 58},
      {{.decay = 31, .levelRelease = 0xF0, .block = 7}, 63},
  };
  for (const Case& c : cases) {
    ChipPtr chip = envelopeChip(c.setup);
    keys(chip.get(), 0, 0x8);
    const uint32_t sustainLevel = (c.setup.levelRelease >> 4) * 32u;
    const int64_t ticks = ticksUntil(chip.get(), [&](const FmSlot& s) { return s.state == FmSustain; });
    EXPECT_EQ(carrier(chip.get()).attenuation, sustainLevel);
    EXPECT_EQ(carrier(chip.get()).effectiveRates[FmDecayRate], c.effectiveRate);
    EXPECT_NEAR(ticks, linearTicks(sustainLevel, c.effectiveRate), 8 * updateSpacing(c.effectiveRate) + 1)
        << "effective rate " << c.effectiveRate;
  }
}

TEST(FmEnvelope, ReleaseReachesSilenceInTheTicksItsRatePredicts) {
  struct Case {
    uint8_t releaseRate;
    int effectiveRate;  // 2 x (2 x RR + 1)
  };
  for (Case c : {Case{7, 30}, Case{10, 42}, Case{13, 54}, Case{15, 62}}) {
    ChipPtr chip = envelopeChip({.levelRelease = c.releaseRate});
    keys(chip.get(), 0, 0x8);
    ASSERT_GE(ticksUntil(chip.get(), [](const FmSlot& s) { return s.state == FmSustain; }), 0);
    ASSERT_EQ(carrier(chip.get()).attenuation, 0u);
    keys(chip.get(), 0, 0x0);
    EXPECT_EQ(carrier(chip.get()).state, FmRelease);
    const int64_t ticks = ticksUntil(chip.get(), [](const FmSlot& s) { return s.state == FmOff; });
    EXPECT_EQ(carrier(chip.get()).attenuation, 1023u);
    EXPECT_NEAR(ticks, linearTicks(1023, c.effectiveRate), 8 * updateSpacing(c.effectiveRate) + 1) << "release rate " << int{c.releaseRate};
  }
}

TEST(FmEnvelope, AttackReachesFullLevelInTheTicksItsRatePredicts) {
  // At these rates every envelope update that moves the level moves it by (level x i + 15) / 16
  // for a fixed i: the number of such updates is the chip's attack curve.
  struct Case {
    uint8_t attackRate;
    int increment;  // on the columns that move
    int ticksPerMove;
  };
  for (Case c : {Case{20, 1, 4}, Case{16, 1, 16}, Case{26, 2, 1}, Case{28, 4, 1}}) {
    int moves = 0;
    for (int level = 1023; level > 0; ++moves) level -= std::min(level, (level * c.increment + 15) >> 4);
    ChipPtr chip = envelopeChip({.keyScaleAttack = c.attackRate, .levelRelease = 0x10});
    keys(chip.get(), 0, 0x8);
    const int64_t ticks = ticksUntil(chip.get(), [](const FmSlot& s) { return s.attenuation == 0; });
    EXPECT_EQ(carrier(chip.get()).state, FmDecay);
    EXPECT_NEAR(ticks, moves * c.ticksPerMove, 2 * c.ticksPerMove) << "attack rate " << int{c.attackRate};
  }
}

TEST(FmEnvelope, FastAttackAndZeroSustainLevelSkipSteps) {
  ChipPtr chip = envelopeChip({.keyScaleAttack = 0x1E, .levelRelease = 0x00});  // AR 30: effective 60
  keys(chip.get(), 0, 0x8);
  EXPECT_EQ(carrier(chip.get()).attenuation, 0u);  // before any sample
  EXPECT_EQ(carrier(chip.get()).state, FmAttack);
  EXPECT_EQ(ticksUntil(chip.get(), [](const FmSlot& s) { return s.state != FmAttack; }), 1);
  EXPECT_EQ(carrier(chip.get()).state, FmSustain);  // sustain level 0: no decay
}

TEST(FmEnvelope, KeyOnAtFullLevelSkipsTheAttack) {
  ChipPtr chip = envelopeChip({.keyScaleAttack = 0x10, .levelRelease = 0x1F});  // slow attack
  keys(chip.get(), 0, 0x8);
  ASSERT_GE(ticksUntil(chip.get(), [](const FmSlot& s) { return s.attenuation == 0; }), 0);
  skip(chip.get(), 1);  // heard at full level
  keys(chip.get(), 0, 0x0);
  keys(chip.get(), 0, 0x8);
  EXPECT_EQ(carrier(chip.get()).state, FmDecay);
}

TEST(FmEnvelope, KeyOffAtSilenceGoesStraightToOff) {
  ChipPtr chip = envelopeChip({.keyScaleAttack = 0x00});  // attack rate 0 never leaves 1023
  keys(chip.get(), 0, 0x8);
  skip(chip.get(), 100);
  EXPECT_EQ(carrier(chip.get()).state, FmAttack);
  keys(chip.get(), 0, 0x0);
  EXPECT_EQ(carrier(chip.get()).state, FmOff);
}

// With the attack bit set and no alternate, an SSG slot is heard inverted from its key-on. Keyed
// off while still at 1023 it is off, and the inversion makes its attenuation 513: a slot that is
// off yet heard, where every other slot that is off is silent.
TEST(FmEnvelope, AnSsgSlotKeyedOffFromAnInvertedSilenceIsOffYetHeard) {
  ChipPtr chip = envelopeChip({.keyScaleAttack = 0x00, .ssg = 0x0C});
  keys(chip.get(), 0, 0x8);
  skip(chip.get(), 10);
  keys(chip.get(), 0, 0x0);
  const FmSlot& slot = carrier(chip.get());
  ASSERT_EQ(slot.state, FmOff);
  EXPECT_EQ(slot.attenuation, 513u);
  const Stereo out = render(chip.get(), 200);
  EXPECT_NE(std::count(out.left.begin(), out.left.end(), 0), 200);
  EXPECT_NE(slot.lastAmplitude, 0);
}

TEST(FmEnvelope, ADecayPassingTheSustainLevelLandsOnIt) {
  FmSlot slot{};
  slot.state = FmDecay;
  slot.attenuation = 475;
  slot.sustainLevel = 480;
  slot.effectiveRates[FmDecayRate] = 63;  // 8 per tick
  fmEnvelopeStep(slot, 1);
  EXPECT_EQ(slot.attenuation, 480u);
  EXPECT_EQ(slot.state, FmSustain);
}

// An SSG repeat during a release puts it at full attenuation; it ends on the next EG tick, whether
// or not its rate has a step due then. Other ticks that are not due change nothing.
TEST(FmEnvelope, AReleaseAtFullAttenuationEndsOnTheNextTickDueOrNot) {
  FmSlot slot{};
  slot.rateMasks[FmReleaseRate] = 0x3F;  // due every 64 ticks
  slot.state = FmRelease;
  slot.attenuation = 1000;
  fmEnvelopeTick(slot, 1);
  EXPECT_EQ(slot.state, FmRelease);
  EXPECT_EQ(slot.attenuation, 1000u);
  slot.attenuation = 1023;
  fmEnvelopeTick(slot, 1);
  EXPECT_EQ(slot.state, FmOff);
}

TEST(FmEnvelope, RepeatingSsgRunsFourTimesFasterAndRestartsAt512) {
  // SSG without alternate or hold: decay to 480 and sustain on to 512 at four times the rate's
  // steps, then the attack (rate 62: at once to 0) starts over with the phase.
  const int rate = 50;  // decay and sustain rate 25, key code 0
  ChipPtr chip = envelopeChip({.decay = 25, .sustainRate = 25, .levelRelease = 0xF0, .ssg = 0x08, .fnum = 0x100});
  keys(chip.get(), 0, 0x8);
  const int64_t toSustain = ticksUntil(chip.get(), [](const FmSlot& s) { return s.state == FmSustain; });
  EXPECT_NEAR(toSustain, linearTicks(480, rate) / 4, 9);
  const int64_t to512 = ticksUntil(chip.get(), [](const FmSlot& s) { return s.attenuation >= 512; });
  EXPECT_NEAR(to512, linearTicks(32, rate) / 4, 9);
  FmSlot& slot = carrier(chip.get());
  EXPECT_EQ(slot.state, FmSustain);
  skip(chip.get(), 1);
  EXPECT_EQ(slot.attenuation, 0u);
  EXPECT_EQ(slot.state, FmAttack);
  EXPECT_EQ(slot.phase, static_cast<uint32_t>(slot.omegaDelta));  // reset, then one sample's advance
}

TEST(FmEnvelope, SsgHoldAndAlternateInvertTheLevelOnce) {
  // Alternate with hold: at 512 the output inverts once and then stays: attenuation held, heard as
  // (512 - attenuation) AND 1023 = full level.
  ChipPtr chip = envelopeChip({.decay = 31, .sustainRate = 31, .levelRelease = 0xF0, .ssg = 0x0B, .block = 5});
  keys(chip.get(), 0, 0x8);
  ASSERT_GE(ticksUntil(chip.get(), [](const FmSlot& s) { return s.ssgInversion == 1; }), 0);
  skip(chip.get(), 100);
  const FmSlot& slot = carrier(chip.get());
  EXPECT_EQ(slot.ssgInversion, 1);
  EXPECT_EQ(slot.attenuation, 512u);
  EXPECT_EQ(slot.lastAmplitude, 8192);

  keys(chip.get(), 0, 0x0);  // the inverted level becomes the real one for the release
  EXPECT_EQ(slot.state, FmRelease);
  EXPECT_EQ(slot.attenuation, 0u);
}

}  // namespace
