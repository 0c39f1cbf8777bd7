/*
 * Decodes one register write into the chip's state. setRegister refuses addresses the chip does
 * not answer to, then routes those below 0x30 to the chip-wide handlers, 0x30 to 0x9F to one slot,
 * and 0xA0 and up to one channel. Most handlers store fields in the scaled forms the sample and
 * envelope code reads, and mark slots or channels for recalculation, so the derived values change
 * at the next sample or key-on. A frequency takes two writes: the high byte is only latched and
 * takes effect with the following low-byte write.
 */
#include <array>

#include "console/sound/fm_chip.h"

namespace {

// The registers the chip answers to, from its register map; in the slot ranges 0x30 to 0x9F the
// addresses whose low two bits are 3 name no channel.
constexpr std::array<bool, 256> kAccepted = [] {
  std::array<bool, 256> accepted{};
  for (int address : {0x22, 0x24, 0x25, 0x26, 0x27, 0x28, 0x2A, 0x2B}) accepted[address] = true;
  // Example: 0x33 and 0x37 are refused, and 0x34 reaches slot 2 of channel 0.
  for (int address = 0x30; address <= 0x9F; ++address) accepted[address] = (address & 3) != 3;
  for (int first : {0xA0, 0xA4, 0xA8, 0xAC, 0xB0, 0xB4}) {
    for (int address = first; address < first + 3; ++address) accepted[address] = true;
  }
  return accepted;
}();

// Slot reached by register address bits 3 and 2.
constexpr int kSlotOrder[4] = {0, 2, 1, 3};
// LFO period in chip samples per step, by frequency index.
constexpr int32_t kLfoPeriods[8] = {109, 78, 72, 68, 63, 45, 9, 6};
// Depths for the LFO scaling in fm_channel.cpp, where LFO values up to 65536 are multiplied and
// shifted down 16, so the phase offset reaches at most the PMS depth. Example: PMS 7 gives 1092,
// which fmRecalculate turns into 1024 x 1092 >> 14 = 68 extra F-number steps at F-number 1024.
constexpr int32_t kAmsDepth[4] = {0, 16, 64, 128};
constexpr int32_t kPmsDepth[8] = {0, 45, 91, 136, 182, 273, 546, 1092};
// Low bits of the key code, by F-number bits 10 to 7.
constexpr uint8_t kNote[16] = {0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3};
// Channel-3 frequency entry addressed by 0xA8 to 0xAA and 0xAC to 0xAE.
constexpr int kChannel3Entry[3] = {1, 0, 2};

constexpr uint32_t kAllOnes = 0xFFFFFFFFu;

// Example: high 0x24 and low 0xA0 give block 4, F-number 1184 and note index 4 x 2 + 1 = 9, so key
// code 16 + 3 = 19.
void setFrequency(uint8_t high, uint8_t low, uint32_t& fnum, uint32_t& block, uint8_t& keycode) {
  block = (high >> 3) & 7;
  fnum = (high & 7u) * 256 + low;
  keycode = static_cast<uint8_t>(block * 4 + kNote[(high & 7) * 2 + (low >> 7)]);
}

void SetFreqBlock(FmChannel& channel, uint8_t low) {
  setFrequency(channel.latchedHigh, low, channel.fnum, channel.block, channel.keycode);
  channel.frequencyChanged = 1;
}

void SetCh2FreqBlock(FmChip& chip, int entryIndex, uint8_t low) {
  FmSpecialFrequency& entry = chip.ch3Frequencies[entryIndex];
  setFrequency(entry.latchedHigh, low, entry.fnum, entry.block, entry.keycode);
  FmChannel& channel = *chip.channels[2];
  // The named slot gets its own mark because in channel-3 mode frequencyChanged recalculates only
  // slot 3 (see fmChannelOutput).
  channel.slots[entryIndex].recalculate = 1;
  channel.frequencyChanged = 1;
}

void SetFeedbackAlgorithm(FmChannel& channel, uint8_t data) {
  channel.algorithm = data & 7;
  channel.feedback = (data >> 3) & 7;
}

void SetLeftRightAmsPms(FmChannel& channel, uint8_t data) {
  // All-ones or zero masks let fmGenerateSample route the output with an AND.
  channel.leftMask = (data & 0x80) ? kAllOnes : 0;
  channel.rightMask = (data & 0x40) ? kAllOnes : 0;
  channel.ams = (data >> 4) & 3;
  channel.pms = data & 7;
  channel.amsDepth = kAmsDepth[channel.ams];
  channel.pmsDepth = kPmsDepth[channel.pms];
  // Cleared so that, with the LFO on and a nonzero PMS depth, a nonzero offset in the next sample
  // counts as a change and recalculates the slots.
  channel.pmOffset = 0;
}

void SetDetuneMult(FmSlot& slot, uint8_t data) {
  slot.DT = (data >> 4) & 7;
  const int multiple = data & 15;
  // Multiple 0 means one half and is stored as 1, against 10 for multiple 5.
  slot.MUL2 = static_cast<uint8_t>(multiple == 0 ? 1 : multiple * 2);
  slot.recalculate = 1;
}

void SetTotalLevel(const FmTables& tables, FmSlot& slot, uint8_t data) {
  // Each TL step is 8 level-table entries, so TL 0 gives 8192 and every 8 steps halve it. The new
  // level applies at the next output without a recalculation.
  slot.TLscale = tables.level[(data & 0x7F) * 8];
}

void SetKeyScaleAttackRate(FmSlot& slot, uint8_t data) {
  slot.AR = data & 31;
  slot.keyScaleShift = static_cast<uint8_t>(3 - (data >> 6));
  slot.recalculate = 1;
}

void SetAMDecayRate(FmSlot& slot, uint8_t data) {
  slot.DR = data & 31;
  slot.amEnable = data >> 7;
  slot.recalculate = 1;
}

void SetSustainRate(FmSlot& slot, uint8_t data) {
  slot.SR = data & 31;
  slot.recalculate = 1;
}

void SetSustainLevelReleaseRate(FmSlot& slot, uint8_t data) {
  // Example: data 0x2F gives sustain level 64 and release rate 31.
  slot.RR = static_cast<uint8_t>((data & 15) * 2 + 1);
  slot.sustainLevel = (data >> 4) * 32u;
  slot.recalculate = 1;
  // A decay already past the new sustain level moves to sustain now instead of on its next step.
  if (slot.state == FmDecay && slot.attenuation >= slot.sustainLevel) slot.state = FmSustain;
}

void SetEGSSGBits(FmChip& chip, FmSlot& slot, uint8_t data) {
  const uint8_t enabled = (data >> 3) & 1;
  // ssgSlots counts the slots with SSG on by subtracting the old bit and adding the new one, so
  // rewriting the same value leaves the count unchanged. The other SSG bits read 0 while SSG is
  // off.
  chip.ssgSlots = chip.ssgSlots - slot.ssgEnabled + enabled;
  slot.ssgEnabled = enabled;
  slot.ssgAttack = slot.ssgEnabled & (data >> 2);
  slot.ssgAlternate = slot.ssgEnabled & (data >> 1);
  slot.ssgHold = slot.ssgEnabled & data;
}

void setTimerControl(FmChip& chip, uint8_t data) {
  chip.ch3Mode = data >> 6;
  chip.timerControl = data & 0x3F;
  // Loading a running timer does not restart it.
  if (!(data & 0x01)) {
    chip.timerA.counter = 0;
  } else if (chip.timerA.counter == 0) {
    chip.timerA.counter = chip.timerAPeriod;
  }
  if (!(data & 0x02)) {
    chip.timerB.counter = 0;
  } else if (chip.timerB.counter == 0) {
    chip.timerB.counter = chip.timerBPeriod;
  }
  // Bits 4 and 5 clear the overflow flags.
  if (data & 0x10) chip.timerAOverflow = 0;
  if (data & 0x20) chip.timerBOverflow = 0;
  // Leaving CSM mode (bit 7 clear) releases the slots the last overflow keyed on.
  if (chip.csmKeyOn && !(data & 0x80)) fmCsmKeyOff(chip);
}

void setKeys(FmChip& chip, uint8_t data) {
  // Bits 1 and 0 pick the channel in the part, where 3 names none. Bit 2 picks the part, and bits
  // 4 to 7 slots 0 to 3. Example: 0xF4 keys on all slots of part 1's first channel.
  const int channelInPart = data & 3;
  if (channelInPart == 3) return;
  FmChannel& channel = chip.parts[(data >> 2) & 1].channels[channelInPart];
  for (int i = 0; i < 4; ++i) {
    FmSlot& slot = channel.slots[i];
    const uint8_t bit = (data >> (4 + i)) & 1;
    // Only changes of the bit act, and none while a CSM key-on is active on the chip. The bit is
    // still recorded either way.
    if (!chip.csmKeyOn) {
      if (bit && !slot.keyed) {
        fmKeyOn(chip, channel, slot);
        slot.ssgInversion = 0;
      } else if (!bit && slot.keyed) {
        fmKeyOff(slot);
      }
    }
    slot.keyed = bit;
  }
}

void setChipRegister(FmChip& chip, uint8_t address, uint8_t data) {
  switch (address) {
    case 0x22:
      chip.lfo.enable = (data >> 3) & 1;
      chip.lfo.frequencyIndex = data & 7;
      // Shifted up to match the accumulator's 16 fraction bits.
      chip.lfo.period = kLfoPeriods[chip.lfo.frequencyIndex] << 16;
      chip.lfo.changed = 1;
      break;
    case 0x24:
    case 0x25:
      // 0x24 holds the top eight bits of the 10-bit value and 0x25 the low two. Example: value
      // 1000 gives a period of 24 << 16. A new period reaches a running timer only when stepTimer
      // next reloads it.
      chip.timerAValue = address == 0x24 ? static_cast<uint16_t>((data << 2) | (chip.timerAValue & 3))
                                          : static_cast<uint16_t>((chip.timerAValue & 0x3FC) | (data & 3));
      chip.timerAPeriod = (1024 - chip.timerAValue) << 16;
      break;
    case 0x26:
      chip.timerBValue = data;
      // Timer B's steps are 16 times timer A's: (256 - data) << 20.
      chip.timerBPeriod = (256 - data) << 20;
      break;
    case 0x27:
      setTimerControl(chip, data);
      break;
    case 0x28:
      setKeys(chip, data);
      break;
    case 0x2A:
      // Centres the unsigned sample: 0 gives -8192, 128 gives 0 and 255 gives 8128.
      chip.dacValue = (data - 128) * 64;
      break;
    // Only 0x2B reaches here, as kAccepted and setRegister admit nothing else below 0x30 that the
    // cases above miss.
    default:  // 0x2B
      chip.dacEnable = (data & 0x80) ? kAllOnes : 0;
      break;
  }
}

void setSlotRegister(FmChip& chip, FmChannel& channel, uint8_t address, uint8_t data) {
  // The caller picks the channel from the low two bits, and bits 3 and 2 pick the slot through
  // kSlotOrder, so 0x34 and 0x38 reach slots 2 and 1.
  FmSlot& slot = channel.slots[kSlotOrder[(address >> 2) & 3]];
  switch (address >> 4) {
    case 0x3: SetDetuneMult(slot, data); break;
    case 0x4: SetTotalLevel(chip.tables, slot, data); break;
    case 0x5: SetKeyScaleAttackRate(slot, data); break;
    case 0x6: SetAMDecayRate(slot, data); break;
    case 0x7: SetSustainRate(slot, data); break;
    case 0x8: SetSustainLevelReleaseRate(slot, data); break;
    // 0x90 to 0x9E: the SSG envelope bits.
    default: SetEGSSGBits(chip, slot, data); break;
  }
}

void setChannelRegister(FmChip& chip, int part, uint8_t address, uint8_t data) {
  const int channelInPart = address & 3;
  FmChannel& channel = chip.parts[part].channels[channelInPart];
  switch (address & 0xFC) {
    case 0xA0: SetFreqBlock(channel, data); break;
    case 0xA4: channel.latchedHigh = data; break;
    case 0xA8:
      // Channel-3 frequencies exist only in part 0, so the same addresses in part 1 are accepted
      // but change nothing.
      if (part == 0) SetCh2FreqBlock(chip, kChannel3Entry[channelInPart], data);
      break;
    case 0xAC:
      if (part == 0) chip.ch3Frequencies[kChannel3Entry[channelInPart]].latchedHigh = data;
      break;
    case 0xB0: SetFeedbackAlgorithm(channel, data); break;
    // 0xB4 to 0xB6.
    default: SetLeftRightAmsPms(channel, data); break;
  }
}

}  // namespace

int32_t setRegister(FmChip* chip, uint8_t part, uint8_t address, uint8_t data) {
  // Part 1 has no chip-wide registers, so its writes below 0x30 are refused.
  if (chip == nullptr || part > 1 || !kAccepted[address] || (part == 1 && address < 0x30) || address > 0xB6) {
    return -1;
  }
  if (address < 0x30) {
    setChipRegister(*chip, address, data);
  } else if (address < 0xA0) {
    setSlotRegister(*chip, chip->parts[part].channels[address & 3], address, data);
  } else {
    setChannelRegister(*chip, part, address, data);
  }
  return 0;
}
