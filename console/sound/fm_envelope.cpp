/*
 * Computes each slot's phase increment and moves its envelope. fmRecalculate turns the frequency
 * (the channel's own, or channel 3's per-slot one), the LFO offset, the detune and the multiple
 * into omegaDelta. It also derives the key-scaled value, shift and mask of each of the four rates.
 * fmKeyOn, fmKeyOff and fmSsgRepeat move a slot between states, and fmEnvelopeStep moves its
 * attenuation by one EG tick using the rates the last recalculation left. fmKeyOn recalculates
 * first whenever a slot or its channel is marked.
 */
#include <algorithm>
#include <array>

#include "console/sound/fm_chip.h"

namespace {

// Attenuation added per envelope update, by effective rate and by column
// (EG counter >> rate shift) AND 7, built from the chip's rows of increments. Rates 48 to 59 use
// their pattern in units of 1, 2 or 4.
constexpr std::array<std::array<uint8_t, 8>, 64> kIncrements = [] {
  constexpr uint8_t slowPatterns[4][8] = {
      {0, 1, 0, 1, 0, 1, 0, 1},
      {0, 1, 0, 1, 1, 1, 0, 1},
      {0, 1, 1, 1, 0, 1, 1, 1},
      {0, 1, 1, 1, 1, 1, 1, 1},
  };
  constexpr uint8_t fastPatterns[4][8] = {
      {1, 1, 1, 1, 1, 1, 1, 1},
      {1, 1, 1, 2, 1, 1, 1, 2},
      {1, 2, 1, 2, 1, 2, 1, 2},
      {1, 2, 2, 2, 1, 2, 2, 2},
  };
  std::array<std::array<uint8_t, 8>, 64> table{};
  for (int rate = 0; rate < 64; ++rate) {
    for (int column = 0; column < 8; ++column) {
      uint8_t& increment = table[rate][column];
      // Rates 0 and 1 never move the envelope, and 2 to 7 use fixed slow patterns rather than rate
      // % 4. Example: rate 53 takes fast pattern 1 shifted left by 1, giving {2, 2, 2, 4, 2, 2, 2,
      // 4}.
      if (rate < 2) {
        increment = 0;
      } else if (rate < 6) {
        increment = slowPatterns[0][column];
      } else if (rate < 8) {
        increment = slowPatterns[2][column];
      } else if (rate < 48) {
        increment = slowPatterns[rate % 4][column];
      } else if (rate < 60) {
        increment = static_cast<uint8_t>(fastPatterns[rate % 4][column] << ((rate - 48) / 4));
      } else {
        increment = 8;
      }
    }
  }
  return table;
}();

// A register rate of 0 gives effective rate 0 whatever the key scaling. Below 48 a step is due
// once every 2^shift EG ticks. Example: register rate 10 with key-scale value 3 gives 23, shift 6
// and mask 63, so a step every 64 ticks. From 48 up a step is due on every tick.
void setRate(FmSlot& slot, FmRate rate, int registerRate) {
  const int effective = registerRate == 0 ? 0 : std::min(2 * registerRate + slot.keyScaleValue, 63);
  const int shift = effective < 48 ? 11 - effective / 4 : 0;
  slot.effectiveRates[rate] = static_cast<uint8_t>(effective);
  slot.rateShifts[rate] = static_cast<uint8_t>(shift);
  slot.rateMasks[rate] = (1u << shift) - 1;
}

bool usesChannel3Frequency(const FmChip& chip, const FmChannel& channel, const FmSlot& slot) {
  return channel.index == 2 && slot.index < 3 && chip.ch3Mode != 0;
}

}  // namespace

void fmRecalculate(const FmChip& chip, const FmChannel& channel, FmSlot& slot) {
  int32_t fnum = static_cast<int32_t>(channel.fnum);
  int32_t block = static_cast<int32_t>(channel.block);
  int32_t keycode = channel.keycode;
  if (usesChannel3Frequency(chip, channel, slot)) {
    const FmSpecialFrequency& special = chip.ch3Frequencies[slot.index];
    fnum = static_cast<int32_t>(special.fnum);
    block = static_cast<int32_t>(special.block);
    keycode = special.keycode;
  }
  const FmTables& tables = chip.tables;
  // The LFO offset scales the F-number by pmOffset / 16384 before the lookup. The block then
  // doubles the block-1 increment per step: block 0 halves it and block 4 multiplies it by 8.
  const int32_t base = tables.frequency[fnum + ((fnum * channel.pmOffset) >> 14)];
  int32_t increment = ((base << block) >> 1) + tables.detune[slot.DT][keycode];
  if (increment < 0) increment += tables.wrap;
  // MUL2 holds twice the multiple, so halving gives x0.5 for multiple 0 and x3 for multiple 3.
  slot.omegaDelta = (increment * slot.MUL2) >> 1;

  slot.keycode = keycode;
  // The key-scale value is set before the rates because setRate adds it.
  slot.keyScaleValue = static_cast<uint8_t>(keycode >> slot.keyScaleShift);
  setRate(slot, FmAttackRate, slot.AR);
  setRate(slot, FmDecayRate, slot.DR);
  setRate(slot, FmSustainRate, slot.SR);
  setRate(slot, FmReleaseRate, slot.RR);
  slot.recalculate = 0;
}

void fmKeyOn(const FmChip& chip, const FmChannel& channel, FmSlot& slot) {
  if (slot.recalculate || channel.frequencyChanged) fmRecalculate(chip, channel, slot);
  slot.phase = 0;
  slot.state = FmAttack;
  // Rates of 60 and up start the attack already at full level.
  if (slot.effectiveRates[FmAttackRate] >= 60) slot.attenuation = 0;
  // A slot that was at full level when last heard skips the attack.
  if (slot.lastAmplitude == 8192) slot.state = slot.sustainLevel == 0 ? FmSustain : FmDecay;
}

void fmKeyOff(FmSlot& slot) {
  slot.state = slot.attenuation < kFmMaxAttenuation ? FmRelease : FmOff;
  // The release continues from the level as heard, so an inverted level becomes the real one.
  if (slot.ssgEnabled && slot.ssgInversion != slot.ssgAttack) slot.attenuation = (512 - slot.attenuation) & 1023;
}

void fmSsgRepeat(const FmChip& chip, const FmChannel& channel, FmSlot& slot) {
  if (slot.ssgAlternate) {
    if (!(slot.ssgHold && slot.ssgInversion == 1)) slot.ssgInversion ^= 1;
  } else if (!slot.ssgHold) {
    slot.phase = 0;
  }
  switch (slot.state) {
    case FmAttack:
      break;
    // A release at full attenuation then ends on its next EG tick (see fmEnvelopeTick).
    case FmRelease:
      slot.attenuation = kFmMaxAttenuation;
      break;
    default:  // decay and sustain
      // Without hold, a decaying or sustaining slot restarts from its attack. With hold it stays,
      // silenced when its inversion matches the attack bit.
      if (!slot.ssgHold) {
        fmKeyOn(chip, channel, slot);
      } else if (slot.ssgInversion == slot.ssgAttack) {
        slot.attenuation = kFmMaxAttenuation;
      }
      break;
  }
}

void fmEnvelopeStep(FmSlot& slot, uint32_t egCounter) {
  uint32_t level = std::min(slot.attenuation, kFmMaxAttenuation);
  const auto due = [&](FmRate rate) { return (egCounter & slot.rateMasks[rate]) == 0; };
  const auto increment = [&](FmRate rate) -> uint32_t {
    return kIncrements[slot.effectiveRates[rate]][(egCounter >> slot.rateShifts[rate]) & 7];
  };

  switch (slot.state) {
    case FmAttack:
      // Due is checked again because fmEnvelopeTick also calls this step when it is not due, for a
      // release already at full attenuation.
      if (due(FmAttackRate)) {
        // Each unit of increment closes a sixteenth of the remaining attenuation, rounded up.
        // Example: from 1023 with increment 1 the step is (1023 + 15) >> 4 = 64, leaving 959. An
        // increment of 0 gives a step of 0.
        const uint32_t step = (level * increment(FmAttackRate) + 15) >> 4;
        level = step >= level ? 0 : level - step;
        if (level == 0) slot.state = slot.sustainLevel == 0 ? FmSustain : FmDecay;
      }
      break;
    case FmDecay:
      if (due(FmDecayRate)) {
        uint32_t step = increment(FmDecayRate);
        // An SSG decay moves four times as fast and stops at the cycle threshold, where
        // fmSsgRepeat takes over.
        if (slot.ssgEnabled) step = level < kFmSsgThreshold ? step * 4 : 0;
        level = level + step >= slot.sustainLevel ? std::min(slot.sustainLevel, kFmMaxAttenuation) : level + step;
        if (level >= slot.sustainLevel) slot.state = FmSustain;
      }
      break;
    case FmSustain:
    case FmRelease: {
      const FmRate rate = slot.state == FmSustain ? FmSustainRate : FmReleaseRate;
      if (due(rate) && !(slot.ssgEnabled && level >= kFmSsgThreshold)) {
        const uint32_t step = increment(rate) * (slot.ssgEnabled ? 4 : 1);
        level = std::min(level + step, kFmMaxAttenuation);
      }
      break;
    }
    default:
      break;
  }
  // This also ends a release that entered already at full attenuation without a due step.
  if (slot.state == FmRelease && level >= kFmMaxAttenuation) slot.state = FmOff;
  slot.attenuation = level;
}
