#include <algorithm>
#include <cstdlib>

#include "console/sound/fm_chip.h"

namespace {

// The eight connections. feeds[n] has bit m set when slot n's output is added to slot m's
// modulation input; carriers has bit n set when slot n adds to the channel output. Modulation only
// flows to higher slots, so evaluating slots in index order completes every input in time.
struct Connection {
  uint8_t feeds[3];
  uint8_t carriers;
};
constexpr Connection kConnections[8] = {
    {{0b0010, 0b0100, 0b1000}, 0b1000},  // 0 > 1 > 2 > 3
    {{0b0100, 0b0100, 0b1000}, 0b1000},  // (0 + 1) > 2 > 3
    {{0b1000, 0b0100, 0b1000}, 0b1000},  // (0 + (1 > 2)) > 3
    {{0b0010, 0b1000, 0b1000}, 0b1000},  // ((0 > 1) + 2) > 3
    {{0b0010, 0b0000, 0b1000}, 0b1010},  // (0 > 1) + (2 > 3)
    {{0b1110, 0b0000, 0b0000}, 0b1110},  // 0 > each of 1, 2, 3
    {{0b0010, 0b0000, 0b0000}, 0b1110},  // (0 > 1) + 2 + 3
    {{0b0000, 0b0000, 0b0000}, 0b1111},  // 0 + 1 + 2 + 3
};

constexpr int32_t kFullScale = 8192;

}  // namespace

void fmBuildConnections(FmChannel& channel) {
  const Connection& connection = kConnections[channel.algorithm];
  for (int n = 0; n < 4; ++n) {
    FmSlot& slot = channel.slots[n];
    const uint8_t feeds = n < 3 ? connection.feeds[n] : 0;
    int used = 0;
    for (int m = n + 1; m < 4; ++m) {
      if (feeds & (1 << m)) slot.outputs[used++] = &channel.slots[m].modulationInput;
    }
    while (used < 3) slot.outputs[used++] = nullptr;
    slot.carrierMask = (connection.carriers & (1 << n)) ? 0xFFFFFFFFu : 0;
  }
}

namespace {

// A slot's output in this sample, added to the modulation inputs it feeds.
int32_t slotOutput(const FmTables& tables, FmSlot& slot, bool amplitudeModulation, int32_t amFactor) {
  const int32_t sine = tables.sine[(static_cast<int32_t>(slot.phase >> 16) + (slot.modulationInput >> 1)) & 1023];
  uint32_t attenuation = slot.attenuation;
  if (slot.ssgEnabled && slot.state != FmOff && slot.state != FmRelease && slot.ssgInversion != slot.ssgAttack) {
    attenuation = (512 - attenuation) & 1023;
  }
  slot.lastAmplitude = tables.level[attenuation & 1023];
  int32_t out = (((sine * slot.lastAmplitude) >> 16) * slot.TLscale) >> 13;
  if (slot.amEnable && amplitudeModulation) out = (amFactor * out) >> 13;
  for (int32_t* target : slot.outputs) {
    if (target) *target += out;
  }
  slot.modulationInput = 0;
  return out;
}

int32_t carried(const FmSlot& slot, int32_t out) {
  return static_cast<int32_t>(static_cast<uint32_t>(std::clamp(out, -kFullScale, kFullScale)) & slot.carrierMask);
}

// A slot whose envelope is off at full attenuation outputs 0 whatever its phase and modulation:
// the level table's last entry, 8192 x 2^(-1023/64), truncates to 0. Such a slot stays so until
// a key-on (an envelope that is off does not step, and the SSG repeat passes over it).
constexpr uint32_t kFullAttenuation = 1023;
bool allSlotsOff(const FmChannel& channel) {
  const FmSlot* slots = channel.slots;
  static_assert(FmOff == 0, "the states of four slots that are off OR to 0");
  return (slots[0].state | slots[1].state | slots[2].state | slots[3].state) == FmOff &&
         (slots[0].attenuation & slots[1].attenuation & slots[2].attenuation & slots[3].attenuation) ==
             kFullAttenuation;
}

// What the four slot outputs of a channel whose slots are all off leave behind: each output and
// amplitude 0, so nothing reaches a modulation input (all 0 between samples) or the channel.
int32_t silentChannelOutput(FmChannel& channel) {
  channel.feedbackHistory[0] = channel.feedbackHistory[1];
  channel.feedbackHistory[1] = 0;
  for (FmSlot& slot : channel.slots) slot.lastAmplitude = 0;
  return 0;
}

}  // namespace

int32_t fmChannelOutput(FmChip& chip, FmChannel& channel) {
  const FmTables& tables = chip.tables;
  const bool lfoOn = chip.lfo.enable;
  if (lfoOn && channel.pmsDepth != 0) {
    const int32_t pm = (chip.lfo.value * channel.pmsDepth) >> 16;
    if (pm != channel.pmOffset) {
      channel.pmOffset = pm;
      channel.frequencyChanged = 1;
    }
  }
  // A recalculation changes only what the phase advance after the sample uses, so all four come
  // first. In channel-3 mode the first three slots of channel 3 follow their own frequencies.
  const int ownFrequencySlots = (channel.index == 2 && chip.ch3Mode != 0) ? 3 : 0;
  for (int n = 0; n < 4; ++n) {
    FmSlot& slot = channel.slots[n];
    if (slot.recalculate || (channel.frequencyChanged && n >= ownFrequencySlots)) fmRecalculate(chip, channel, slot);
  }

  if (allSlotsOff(channel)) return silentChannelOutput(channel);

  const int32_t amFactor = tables.level[std::abs((chip.lfo.value * channel.amsDepth) >> 16) & 1023];

  FmSlot* slots = channel.slots;
  const int32_t history = channel.feedbackHistory[0] + channel.feedbackHistory[1];
  slots[0].modulationInput = channel.feedback ? history >> (9 - channel.feedback) : 0;
  const int32_t first = slotOutput(tables, slots[0], lfoOn, amFactor);
  channel.feedbackHistory[0] = channel.feedbackHistory[1];
  channel.feedbackHistory[1] = first;
  int32_t sum = carried(slots[0], first);
  for (int n = 1; n < 4; ++n) sum += carried(slots[n], slotOutput(tables, slots[n], lfoOn, amFactor));
  return sum;
}
