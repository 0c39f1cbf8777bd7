/*
 * Moves the FM chip's running state between a live FmChip and a plain FmSnapshot, and between an
 * FmSnapshot and a snapshot stream. fmCapture and fmRestore copy field by field, and take the
 * parts and the channel-3 frequencies as raw bytes. fmSave and fmLoad both walk the one field list
 * in chipFields, so what is written and what is read keep the same order. fmLoad reads every field
 * first and only then checks each one against the bounds below and against the chip's layout. A
 * snapshot that fails those checks can therefore be dropped before fmRestore puts any of it into a
 * chip.
 */
#include "console/sound/fm_snapshot.h"

#include <cstdlib>
#include <cstring>

#include "console/snapshot_io.h"

namespace {

// Bounds of what the chip's registers and its running can put in each value (see fm_registers.cpp
// and fm_envelope.cpp); a value beyond them could index past a table or overflow a product.
constexpr uint32_t kMaxFnum = 2047;
constexpr uint32_t kMaxBlock = 7;
constexpr uint32_t kMaxKeycode = 31;
constexpr int32_t kMaxAmsDepth = 128;
constexpr int32_t kMaxPmsDepth = 1092;
constexpr int32_t kFullScale = 8192;
constexpr int32_t kMaxLfoValue = 65536;
// This is in 16-fraction-bit units like the LFO's other counts, and it is the period initialise
// gives the LFO at frequency index 0.
constexpr int32_t kLongestLfoPeriod = 109 << 16;
// This is the same value initialise gives chip.eg.period, so a restored accumulator stays below
// the period it counts toward.
constexpr int32_t kEgPeriod = 0x30000;
constexpr int32_t kLongestTimerAPeriod = 1024 << 16;
// 256 << 20 equals 4096 << 16, so both timer bounds are in the same 16-fraction-bit units as the
// timers' decrements.
constexpr int32_t kLongestTimerBPeriod = 256 << 20;
constexpr uint8_t kLargestMultiple = 30;  // multiple 15, doubled
constexpr uint8_t kLongestRateShift = 11;
constexpr uint8_t kFastestRate = 63;

// The stream order of one slot's fields is the snapshot format. Stream is called once per field,
// by reference, as a put for saves and a get for loads. A field added, dropped or moved here
// changes both sides together, and snapshots written before the change would then read out of
// step.
template <typename Stream, typename Slot>
void slotFields(Stream& stream, Slot& slot) {
  stream(slot.index);
  stream(slot.phase);
  stream(slot.keycode);
  stream(slot.omegaDelta);
  stream(slot.TLscale);
  stream(slot.sustainLevel);
  stream(slot.lastAmplitude);
  stream(slot.attenuation);
  stream(slot.state);
  stream(slot.keyScaleShift);
  stream(slot.keyScaleValue);
  stream(slot.AR);
  stream(slot.DR);
  stream(slot.SR);
  stream(slot.RR);
  stream(slot.effectiveRates);
  stream(slot.rateShifts);
  stream(slot.rateMasks);
  stream(slot.ssgEnabled);
  stream(slot.ssgAttack);
  stream(slot.ssgAlternate);
  stream(slot.ssgHold);
  stream(slot.ssgInversion);
  stream(slot.amEnable);
  stream(slot.DT);
  stream(slot.MUL2);
  stream(slot.keyed);
  stream(slot.recalculate);
}

template <typename Stream, typename Channel>
void channelFields(Stream& stream, Channel& channel) {
  // Each channel's four slots come ahead of the channel's own fields.
  for (auto& slot : channel.slots) slotFields(stream, slot);
  stream(channel.index);
  stream(channel.feedbackHistory);
  stream(channel.feedback);
  stream(channel.leftMask);
  stream(channel.rightMask);
  stream(channel.fnum);
  stream(channel.block);
  stream(channel.latchedHigh);
  stream(channel.keycode);
  stream(channel.frequencyChanged);
  stream(channel.algorithm);
  stream(channel.ams);
  stream(channel.pms);
  stream(channel.amsDepth);
  stream(channel.pmsDepth);
  stream(channel.pmOffset);
}

// Parts go first, each as its index followed by its channels; then the chip-wide fields; then the
// channel-3 frequencies. For fmSave, Snapshot is deduced as const FmSnapshot, so every field
// reaches the stream as a const reference.
template <typename Stream, typename Snapshot>
void chipFields(Stream& stream, Snapshot& snapshot) {
  for (auto& part : snapshot.parts) {
    stream(part.index);
    for (auto& channel : part.channels) channelFields(stream, channel);
  }
  stream(snapshot.egAccumulator);
  stream(snapshot.egCounter);
  stream(snapshot.lfoAccumulator);
  stream(snapshot.lfoPeriod);
  stream(snapshot.lfoStep);
  stream(snapshot.lfoValue);
  stream(snapshot.lfoEnable);
  stream(snapshot.lfoFrequencyIndex);
  stream(snapshot.lfoChanged);
  stream(snapshot.timerACounter);
  stream(snapshot.timerBCounter);
  stream(snapshot.dacValue);
  stream(snapshot.dacEnable);
  stream(snapshot.timerAPeriod);
  stream(snapshot.timerBPeriod);
  stream(snapshot.timerAValue);
  stream(snapshot.timerBValue);
  stream(snapshot.readMode);
  stream(snapshot.dataPins);
  stream(snapshot.addressLatch);
  stream(snapshot.partLatch);
  stream(snapshot.ssgSlots);
  stream(snapshot.csmKeyOn);
  stream(snapshot.ch3Mode);
  stream(snapshot.timerControl);
  stream(snapshot.timerAOverflow);
  stream(snapshot.timerBOverflow);
  for (auto& entry : snapshot.ch3Frequencies) {
    stream(entry.fnum);
    stream(entry.block);
    stream(entry.keycode);
    stream(entry.latchedHigh);
  }
}

// The bounds are the widths of the fields: 2047 is 11 bits of fnum, 7 is three bits of block and
// 31 is five bits of key code.
bool frequencyFits(uint32_t fnum, uint32_t block, uint32_t keycode) {
  return fnum <= kMaxFnum && block <= kMaxBlock && keycode <= kMaxKeycode;
}

// Checks one slot after it has been read. The index argument is the slot's place in its channel, 0
// to 3, and the stored index must match it.
void checkSlot(SnapshotReader& in, const FmSlot& slot, int32_t index) {
  bool rates = true;
  // All four entries of effectiveRates and rateShifts must fit, so one rate past 63 or one shift
  // past 11 fails the whole slot.
  for (int rate = 0; rate < 4; ++rate) {
    rates = rates && slot.effectiveRates[rate] <= kFastestRate && slot.rateShifts[rate] <= kLongestRateShift;
  }
  in.Check(slot.index == index, "an FM slot's place");
  in.Check(slot.state >= FmOff && slot.state <= FmRelease, "an FM envelope's state");
  in.Check(slot.keycode >= 0 && static_cast<uint32_t>(slot.keycode) <= kMaxKeycode && slot.keyScaleShift <= 3,
           "an FM slot's key code");
  in.Check(slot.TLscale >= 0 && slot.TLscale <= kFullScale, "an FM slot's total level");
  in.Check(rates, "an FM envelope's rates");
  in.Check(slot.ssgEnabled <= 1 && slot.ssgAttack <= 1 && slot.ssgAlternate <= 1 && slot.ssgHold <= 1 &&
               slot.ssgInversion <= 1,
           "an FM slot's SSG envelope");
  // DT picks one of the eight detune rows that fmBuildTables fills, in which rows 4 to 7 are rows
  // 0 to 3 negated.
  in.Check(slot.DT <= 7 && slot.MUL2 <= kLargestMultiple, "an FM slot's detune and multiple");
}

// The index argument is the channel's place across both parts, 0 to 5; the channel's four slots
// are checked after its own fields.
void checkChannel(SnapshotReader& in, const FmChannel& channel, int32_t index) {
  in.Check(channel.index == index, "an FM channel's place");
  in.Check(std::abs(channel.feedbackHistory[0]) <= kFullScale && std::abs(channel.feedbackHistory[1]) <= kFullScale &&
               channel.feedback <= 7,
           "an FM channel's feedback");
  in.Check(frequencyFits(channel.fnum, channel.block, channel.keycode), "an FM channel's frequency");
  in.Check(channel.algorithm <= 7, "an FM channel's algorithm");
  // ams runs 0 to 3 and pms 0 to 7. The phase-modulation offset may be negative, so it is bounded
  // by its magnitude.
  in.Check(channel.ams <= 3 && channel.pms <= 7 && channel.amsDepth >= 0 && channel.amsDepth <= kMaxAmsDepth &&
               channel.pmsDepth >= 0 && channel.pmsDepth <= kMaxPmsDepth && std::abs(channel.pmOffset) <= kMaxPmsDepth,
           "an FM channel's LFO sensitivity");
  for (int n = 0; n < 4; ++n) checkSlot(in, channel.slots[n], n);
}

}  // namespace

// Takes only what the registers and the chip's running set; the tables, increments, clock, sample
// rate, channel pointers, lock and diagnostics stay with the chip. The parts are copied as bytes,
// slots and channels included.
void fmCapture(const FmChip& chip, FmSnapshot& snapshot) {
  std::memcpy(static_cast<void*>(snapshot.parts), chip.parts, sizeof snapshot.parts);
  snapshot.egAccumulator = chip.eg.accumulator;
  snapshot.egCounter = chip.eg.counter;
  snapshot.lfoAccumulator = chip.lfo.accumulator;
  snapshot.lfoPeriod = chip.lfo.period;
  snapshot.lfoStep = chip.lfo.step;
  snapshot.lfoValue = chip.lfo.value;
  snapshot.lfoEnable = chip.lfo.enable;
  snapshot.lfoFrequencyIndex = chip.lfo.frequencyIndex;
  snapshot.lfoChanged = chip.lfo.changed;
  snapshot.timerACounter = chip.timerA.counter;
  snapshot.timerBCounter = chip.timerB.counter;
  snapshot.dacValue = chip.dacValue;
  snapshot.dacEnable = chip.dacEnable;
  snapshot.timerAPeriod = chip.timerAPeriod;
  snapshot.timerBPeriod = chip.timerBPeriod;
  snapshot.timerAValue = chip.timerAValue;
  snapshot.timerBValue = chip.timerBValue;
  snapshot.readMode = chip.readMode;
  snapshot.dataPins = chip.dataPins;
  snapshot.addressLatch = chip.addressLatch;
  snapshot.partLatch = chip.partLatch;
  snapshot.ssgSlots = chip.ssgSlots;
  snapshot.csmKeyOn = chip.csmKeyOn;
  snapshot.ch3Mode = chip.ch3Mode;
  snapshot.timerControl = chip.timerControl;
  snapshot.timerAOverflow = chip.timerAOverflow;
  snapshot.timerBOverflow = chip.timerBOverflow;
  std::memcpy(static_cast<void*>(snapshot.ch3Frequencies), chip.ch3Frequencies, sizeof snapshot.ch3Frequencies);
}

// The channel pointers lead into the parts, which take the copy in place.
void fmRestore(FmChip& chip, const FmSnapshot& snapshot) {
  // No value is checked here, so the snapshot must be one that fmLoad accepted or fmCapture
  // filled.
  std::memcpy(static_cast<void*>(chip.parts), snapshot.parts, sizeof chip.parts);
  chip.eg.accumulator = snapshot.egAccumulator;
  chip.eg.counter = snapshot.egCounter;
  chip.lfo.accumulator = snapshot.lfoAccumulator;
  chip.lfo.period = snapshot.lfoPeriod;
  chip.lfo.step = snapshot.lfoStep;
  chip.lfo.value = snapshot.lfoValue;
  chip.lfo.enable = snapshot.lfoEnable;
  chip.lfo.frequencyIndex = snapshot.lfoFrequencyIndex;
  chip.lfo.changed = snapshot.lfoChanged;
  chip.timerA.counter = snapshot.timerACounter;
  chip.timerB.counter = snapshot.timerBCounter;
  chip.dacValue = snapshot.dacValue;
  chip.dacEnable = snapshot.dacEnable;
  chip.timerAPeriod = snapshot.timerAPeriod;
  chip.timerBPeriod = snapshot.timerBPeriod;
  chip.timerAValue = snapshot.timerAValue;
  chip.timerBValue = snapshot.timerBValue;
  chip.readMode = snapshot.readMode;
  chip.dataPins = snapshot.dataPins;
  chip.addressLatch = snapshot.addressLatch;
  chip.partLatch = snapshot.partLatch;
  chip.ssgSlots = snapshot.ssgSlots;
  chip.csmKeyOn = snapshot.csmKeyOn;
  chip.ch3Mode = snapshot.ch3Mode;
  chip.timerControl = snapshot.timerControl;
  chip.timerAOverflow = snapshot.timerAOverflow;
  chip.timerBOverflow = snapshot.timerBOverflow;
  std::memcpy(static_cast<void*>(chip.ch3Frequencies), snapshot.ch3Frequencies, sizeof chip.ch3Frequencies);
}

void fmSave(SnapshotWriter& out, const FmSnapshot& snapshot) {
  // Put receives each field as a const reference through the generic lambda, in chipFields' order.
  auto put = [&](const auto& value) { out.Put(value); };
  chipFields(put, snapshot);
}

bool fmLoad(SnapshotReader& in, FmSnapshot& snapshot) {
  // Every field is read in full before any is checked, which lets the checks below compare fields
  // with each other, such as the slots against ssgSlots.
  auto get = [&](auto& value) { in.Get(value); };
  chipFields(get, snapshot);
  // Sums ssgEnabled over all 24 slots (2 parts, 3 channels, 4 slots). If, say, three slots have it
  // set, the stored ssgSlots must be 3.
  uint32_t ssgSlots = 0;
  for (int32_t p = 0; p < 2; ++p) {
    const FmPart& part = snapshot.parts[p];
    in.Check(part.index == p, "an FM part's place");
    for (int32_t i = 0; i < 3; ++i) {
      // Channels are numbered across parts: part 1's channel 2 is 1 * 3 + 2 = 5. That is the index
      // initialise gives it, and the channel whose speaker masks fmGenerateOutputLocked applies to
      // the DAC.
      checkChannel(in, part.channels[i], p * 3 + i);
      for (const FmSlot& slot : part.channels[i].slots) ssgSlots += slot.ssgEnabled;
    }
  }
  in.Check(ssgSlots == snapshot.ssgSlots, "the FM chip's count of SSG envelopes");
  in.Check(snapshot.egAccumulator >= 0 && snapshot.egAccumulator < kEgPeriod, "the FM envelope generator's clock");
  // The LFO period must be positive, and the accumulator may reach the longest period but not pass
  // it.
  in.Check(snapshot.lfoPeriod > 0 && snapshot.lfoPeriod <= kLongestLfoPeriod && snapshot.lfoAccumulator >= 0 &&
               snapshot.lfoAccumulator <= kLongestLfoPeriod && std::abs(snapshot.lfoValue) <= kMaxLfoValue &&
               snapshot.lfoFrequencyIndex <= 7,
           "the FM chip's LFO");
  in.Check(snapshot.timerAPeriod >= 0 && snapshot.timerAPeriod <= kLongestTimerAPeriod && snapshot.timerBPeriod >= 0 &&
               snapshot.timerBPeriod <= kLongestTimerBPeriod && snapshot.timerAValue <= 1023,
           "the FM chip's timer periods");
  // A counter may lie anywhere within plus or minus the longest period, but a positive counter
  // needs a positive period. Counter 5 with period 0 fails, while counter -3 with period 0 passes.
  const auto timerFits = [](int32_t counter, int32_t period, int32_t longest) {
    return counter <= longest && counter >= -longest && (counter <= 0 || period > 0);
  };
  in.Check(timerFits(snapshot.timerACounter, snapshot.timerAPeriod, kLongestTimerAPeriod) &&
               timerFits(snapshot.timerBCounter, snapshot.timerBPeriod, kLongestTimerBPeriod),
           "the FM chip's timers");
  // dacEnable is used as a bit mask on dacValue when output is generated, so it may have either
  // none or all of its bits set.
  in.Check(std::abs(snapshot.dacValue) <= kFullScale && (snapshot.dacEnable == 0 || snapshot.dacEnable == ~0u),
           "the FM chip's DAC");
  // partLatch 0xFF means no address is latched; initialise sets it, and every data write leaves it
  // behind.
  in.Check(snapshot.readMode <= 1 && (snapshot.partLatch <= 1 || snapshot.partLatch == 0xFF) && snapshot.ch3Mode <= 3 &&
               snapshot.csmKeyOn <= 1 && snapshot.timerAOverflow <= 1 && snapshot.timerBOverflow <= 1,
           "the FM chip's pins and modes");
  bool frequencies = true;
  for (const FmSpecialFrequency& entry : snapshot.ch3Frequencies) {
    frequencies = frequencies && frequencyFits(entry.fnum, entry.block, entry.keycode);
  }
  in.Check(frequencies, "the FM chip's channel-3 frequencies");
  // The result is the reader's own state after all the reads and checks.
  return in.Ok();
}
