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

// A slot's output in this sample from its modulation input.
int32_t slotOutput(const FmTables& tables, FmSlot& slot, int32_t modulation, bool amplitudeModulation,
                   int32_t amFactor) {
  const int32_t sine = tables.sine[(static_cast<int32_t>(slot.phase >> 16) + (modulation >> 1)) & 1023];
  uint32_t attenuation = slot.attenuation;
  if (slot.ssgEnabled && slot.state != FmOff && slot.state != FmRelease && slot.ssgInversion != slot.ssgAttack) {
    attenuation = (512 - attenuation) & 1023;
  }
  slot.lastAmplitude = tables.level[attenuation & 1023];
  int32_t out = (((sine * slot.lastAmplitude) >> 16) * slot.TLscale) >> 13;
  if (slot.amEnable && amplitudeModulation) out = (amFactor * out) >> 13;
  return out;
}

constexpr bool feeds(uint8_t algorithm, int from, int to) {
  return from < 3 && (kConnections[algorithm].feeds[from] >> to & 1) != 0;
}
constexpr bool carries(uint8_t algorithm, int slot) { return (kConnections[algorithm].carriers >> slot & 1) != 0; }

// One slot of a channel: its output added to the modulation inputs of the slots it feeds and, for
// a carrier, limited and added to the channel's output. Slot 0's input is its feedback, and its
// output goes into the feedback history.
template <uint8_t kAlgorithm, int kSlot>
void addSlot(const FmTables& tables, FmChannel& channel, int32_t (&inputs)[4], int32_t& sum,
             bool amplitudeModulation, int32_t amFactor) {
  const int32_t out = slotOutput(tables, channel.slots[kSlot], inputs[kSlot], amplitudeModulation, amFactor);
  if constexpr (kSlot == 0) {
    channel.feedbackHistory[0] = channel.feedbackHistory[1];
    channel.feedbackHistory[1] = out;
  }
  if constexpr (feeds(kAlgorithm, kSlot, 1)) inputs[1] += out;
  if constexpr (feeds(kAlgorithm, kSlot, 2)) inputs[2] += out;
  if constexpr (feeds(kAlgorithm, kSlot, 3)) inputs[3] += out;
  if constexpr (carries(kAlgorithm, kSlot)) sum += std::clamp(out, -kFullScale, kFullScale);
}

// The four slots in index order, routed as the connection's table entry says: made for each
// connection, so the routing costs nothing at run time.
template <uint8_t kAlgorithm>
int32_t connectedOutput(const FmTables& tables, FmChannel& channel, bool amplitudeModulation, int32_t amFactor) {
  const int32_t history = channel.feedbackHistory[0] + channel.feedbackHistory[1];
  int32_t inputs[4] = {channel.feedback ? history >> (9 - channel.feedback) : 0, 0, 0, 0};
  int32_t sum = 0;
  addSlot<kAlgorithm, 0>(tables, channel, inputs, sum, amplitudeModulation, amFactor);
  addSlot<kAlgorithm, 1>(tables, channel, inputs, sum, amplitudeModulation, amFactor);
  addSlot<kAlgorithm, 2>(tables, channel, inputs, sum, amplitudeModulation, amFactor);
  addSlot<kAlgorithm, 3>(tables, channel, inputs, sum, amplitudeModulation, amFactor);
  return sum;
}

using ConnectedOutput = int32_t (*)(const FmTables&, FmChannel&, bool, int32_t);
constexpr ConnectedOutput kConnectedOutputs[8] = {
    connectedOutput<0>, connectedOutput<1>, connectedOutput<2>, connectedOutput<3>,
    connectedOutput<4>, connectedOutput<5>, connectedOutput<6>, connectedOutput<7>,
};

// A slot whose envelope is off at full attenuation outputs 0 whatever its phase and modulation:
// the level table's last entry, 8192 x 2^(-1023/64), truncates to 0. Such a slot stays so until
// a key-on (an envelope that is off does not step, and the SSG repeat passes over it).
bool allSlotsOff(const FmChannel& channel) {
  const FmSlot* slots = channel.slots;
  static_assert(FmOff == 0, "the states of four slots that are off OR to 0");
  return (slots[0].state | slots[1].state | slots[2].state | slots[3].state) == FmOff &&
         (slots[0].attenuation & slots[1].attenuation & slots[2].attenuation & slots[3].attenuation) ==
             kFmMaxAttenuation;
}

// What the four slot outputs of a channel whose slots are all off leave behind: each output and
// amplitude 0, so nothing reaches the channel or another slot.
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
  return kConnectedOutputs[channel.algorithm](tables, channel, lfoOn, amFactor);
}
