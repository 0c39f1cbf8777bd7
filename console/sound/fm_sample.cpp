#include <algorithm>

#include "console/sound/fm_chip.h"

namespace {

constexpr int32_t kChannelLimit = 8192;

template <typename Visit>
void forEachSlot(FmChip& chip, Visit visit) {
  for (FmChannel* channel : chip.channels) {
    for (FmSlot& slot : channel->slots) visit(*channel, slot);
  }
}

// The LFO steps at the chip's own rate; its value is a sine over 128 steps.
void stepLfo(FmChip& chip) {
  auto& lfo = chip.lfo;
  lfo.accumulator += lfo.increment;
  while (lfo.accumulator >= lfo.period) {
    lfo.accumulator -= lfo.period;
    ++lfo.step;
    lfo.changed = 1;
  }
  if (lfo.enable && lfo.changed) {
    lfo.changed = 0;
    lfo.value = chip.tables.sine[(lfo.step & 127) * 8];
  }
}

// The envelopes tick every three chip samples, so only some output samples carry an EG tick; SSG
// repeats are checked in every one, when any slot has its SSG envelope on.
void stepEnvelopes(FmChip& chip) {
  auto& eg = chip.eg;
  eg.accumulator += eg.increment;
  const bool ssg = chip.ssgSlots != 0;
  if (eg.accumulator < eg.period) {
    if (ssg) forEachSlot(chip, [&](FmChannel& channel, FmSlot& slot) { fmSsgCheck(chip, channel, slot); });
    return;
  }
  while (eg.accumulator >= eg.period) {
    eg.accumulator -= eg.period;
    ++eg.counter;
    forEachSlot(chip, [&](FmChannel& channel, FmSlot& slot) {
      if (ssg) fmSsgCheck(chip, channel, slot);
      // An envelope that is off stays at full attenuation until the next key-on.
      if (slot.state != FmOff) fmEnvelopeTick(slot, eg.counter);
    });
  }
}

// Counts a running timer down; true when it overflowed in this sample.
bool stepTimer(FmChip::FmTimer& timer, int32_t period) {
  if (timer.counter <= 0) return false;
  timer.counter -= timer.decrement;
  if (timer.counter > 0) return false;
  do {
    timer.counter += period;
  } while (timer.counter < 0);
  return true;
}

// An overflow in CSM mode keys on every slot of channel 3 that the key register leaves off, for
// exactly one output sample.
void stepTimers(FmChip& chip) {
  const bool csmWasOn = chip.csmKeyOn;
  bool csmKeyedNow = false;
  if (stepTimer(chip.timerA, chip.timerAPeriod)) {
    if (chip.timerControl & 0x04) chip.timerAOverflow = 1;
    if (chip.ch3Mode == 2) {
      FmChannel& channel = *chip.channels[2];
      for (FmSlot& slot : channel.slots) {
        if (!slot.keyed && !chip.csmKeyOn) {
          fmKeyOn(chip, channel, slot);
          slot.ssgInversion = 0;
        }
      }
      chip.csmKeyOn = 1;
      csmKeyedNow = true;
    }
  }
  if (csmWasOn && !csmKeyedNow) fmCsmKeyOff(chip);
  if (stepTimer(chip.timerB, chip.timerBPeriod) && (chip.timerControl & 0x08)) chip.timerBOverflow = 1;
}

}  // namespace

void fmCsmKeyOff(FmChip& chip) {
  for (FmSlot& slot : chip.channels[2]->slots) {
    if (!slot.keyed) fmKeyOff(slot);
  }
  chip.csmKeyOn = 0;
}

void fmGenerateSample(FmChip& chip, int32_t leftDac, int32_t rightDac, int16_t& left, int16_t& right) {
  stepLfo(chip);
  stepEnvelopes(chip);

  // The DAC, when enabled, takes channel 6's place.
  const int channelCount = chip.dacEnable ? 5 : 6;
  int32_t leftSum = 0;
  int32_t rightSum = 0;
  for (int i = 0; i < channelCount; ++i) {
    FmChannel& channel = *chip.channels[i];
    const auto output = static_cast<uint32_t>(std::clamp(fmChannelOutput(chip, channel), -kChannelLimit, kChannelLimit));
    leftSum += static_cast<int32_t>(output & channel.leftMask);
    rightSum += static_cast<int32_t>(output & channel.rightMask);
    channel.frequencyChanged = 0;
  }
  // No saturation: sums beyond 16 bits wrap.
  left = static_cast<int16_t>(leftDac + leftSum);
  right = static_cast<int16_t>(rightDac + rightSum);

  forEachSlot(chip, [](FmChannel&, FmSlot& slot) { slot.phase += static_cast<uint32_t>(slot.omegaDelta); });
  stepTimers(chip);
}
