#pragma once

#include <cstdint>

#include "console/spin_lock.h"
#include "console/sound/ym2612.h"

// The FM chip's state and the operations inside it. The pin functions of ym2612.h take the
// chip's lock; everything declared here expects the caller to hold it (or to own the chip alone,
// as tests do).

enum FmEnvelopeState : int32_t { FmOff = 0, FmAttack = 1, FmDecay = 2, FmSustain = 3, FmRelease = 4 };

// Index of each envelope rate in a slot's rate arrays: a state's own rate is at state - FmAttack.
enum FmRate { FmAttackRate = 0, FmDecayRate = 1, FmSustainRate = 2, FmReleaseRate = 3 };

// One operator. Slots 0 to 3 are the chip's operators 1 to 4.
struct FmSlot {
  int32_t index;
  uint32_t phase;  // bits 25 to 16 index the sine table, bits 15 to 0 are the fraction
  int32_t keycode;  // the key code used at the last recalculation
  int32_t omegaDelta;  // phase increment per output sample
  int32_t TLscale;  // amplitude factor from the total level, 0 to 8192
  uint32_t sustainLevel;  // SL x 32
  int32_t lastAmplitude;  // level-table value of the last output
  uint32_t attenuation;  // 0 (loudest) to 1023 (silent)
  int32_t state;  // FmEnvelopeState
  uint8_t keyScaleShift;  // 3 - RS
  uint8_t keyScaleValue;
  uint8_t AR, DR, SR;
  uint8_t RR;  // release rate x 2 + 1
  uint8_t effectiveRates[4];  // by FmRate, 0 to 63
  uint8_t rateShifts[4];
  uint32_t rateMasks[4];
  uint8_t ssgEnabled, ssgAttack, ssgAlternate, ssgHold;
  uint8_t ssgInversion;
  uint8_t amEnable;
  uint8_t DT;
  uint8_t MUL2;  // multiple x 2, or 1 for multiple 0
  uint8_t keyed;  // the key-on bit as last written
  uint8_t recalculate;
};

struct FmChannel {
  FmSlot slots[4];
  int32_t index;  // 0 to 5
  int32_t feedbackHistory[2];  // slot 0's two most recent outputs, oldest first
  uint8_t feedback;  // 0 to 7
  uint32_t leftMask, rightMask;
  uint32_t fnum;  // 11 bits
  uint32_t block;  // 3 bits
  uint8_t latchedHigh;  // the last BLOCK_FREQ(MSB) byte, used by the next FREQ(LSB) write
  uint8_t keycode;  // block x 4 + note
  uint8_t frequencyChanged;
  uint8_t algorithm;
  uint8_t ams, pms;
  int32_t amsDepth, pmsDepth;
  int32_t pmOffset;  // current phase-modulation offset
};

struct FmPart {
  FmChannel channels[3];
  int32_t index;
};

// Channel 3's own frequency for one of its first three slots (channel-3 mode).
struct FmSpecialFrequency {
  uint32_t fnum;
  uint32_t block;
  uint8_t keycode;
  uint8_t latchedHigh;
};

// Tables built at creation from the chip's ratio, each value truncated from single precision.
struct FmTables {
  static constexpr int kFrequencyEntries = 2252;
  int32_t frequency[kFrequencyEntries];  // phase increment per F-number at block 1
  int32_t wrap;  // added to a negative detuned increment
  int32_t sine[1024];  // -65536 to 65536
  int32_t level[1024];  // 2^(-i/64) x 8192
  int32_t detune[8][32];  // by DT and key code
};

struct FmChip {
  FmPart parts[2];
  FmChannel* channels[6];

  struct {
    int32_t accumulator;
    int32_t increment;  // chip samples per output sample, 16 fraction bits
    int32_t period;  // three chip samples
    uint32_t counter;  // EG ticks since creation
  } eg;

  struct {
    int32_t accumulator;
    int32_t increment;
    int32_t period;
    uint32_t step;
    int32_t value;  // a sine-table value
    uint8_t enable;
    uint8_t frequencyIndex;
    uint8_t changed;
  } lfo;

  struct FmTimer {
    int32_t counter;  // 16 fraction bits; the timer runs while it is above 0
    int32_t decrement;  // per output sample
  } timerA, timerB;

  float ratio;  // clock / sample rate / 144
  uint32_t clock;
  uint32_t sampleRate;

  int32_t dacValue;
  uint32_t dacEnable;  // 0 or all ones

  int32_t timerAPeriod, timerBPeriod;
  uint16_t timerAValue;  // 10 bits
  uint8_t timerBValue;

  uint8_t readMode;
  uint8_t dataPins;
  uint8_t addressLatch;
  uint8_t partLatch;  // 0xFF: no address written since the last data write

  uint32_t ssgSlots;  // slots with the SSG envelope on, mostly none

  uint8_t csmKeyOn;
  uint8_t ch3Mode;  // register 0x27 bits 7 and 6, shifted down
  uint8_t timerControl;  // register 0x27 bits 5 to 0
  uint8_t timerAOverflow;
  uint8_t timerBOverflow;

  FmSpecialFrequency ch3Frequencies[3];  // for slots 0, 1 and 2 of channel index 2

  FmTables tables;
  SpinLock lock;
  // Where the chip counts its reports of misuse; null prints them all (see fmCreate).
  ConsoleDiagnostics* diagnostics = nullptr;
};

// Register writes (fm_registers.cpp): one write to a part's register; 0, or -1 when refused.
int32_t setRegister(FmChip* chip, uint8_t part, uint8_t address, uint8_t data);

// Tables (fm_tables.cpp).
void fmBuildTables(FmTables& tables, float ratio);

// Phase and envelope of one slot (fm_envelope.cpp).
void fmRecalculate(const FmChip& chip, const FmChannel& channel, FmSlot& slot);
void fmKeyOn(const FmChip& chip, const FmChannel& channel, FmSlot& slot);
void fmKeyOff(FmSlot& slot);
// The attenuation of a silent envelope.
constexpr uint32_t kFmMaxAttenuation = 1023;
// The attenuation at which an SSG envelope's cycle ends.
constexpr uint32_t kFmSsgThreshold = 0x200;
// The SSG envelope's repeat at the end of a cycle; checked for every slot in every sample, so the
// test that rules it out, true for most slots, is inline.
void fmSsgRepeat(const FmChip& chip, const FmChannel& channel, FmSlot& slot);
inline void fmSsgCheck(const FmChip& chip, const FmChannel& channel, FmSlot& slot) {
  if (slot.ssgEnabled && slot.state != FmOff && slot.attenuation >= kFmSsgThreshold) fmSsgRepeat(chip, channel, slot);
}
void fmEnvelopeStep(FmSlot& slot, uint32_t egCounter);
// The envelope step of a slot that is not off, on an EG tick. Most ticks are not due for the
// state's rate, and a step that is not due changes nothing, except that a release already at
// full attenuation (where an SSG repeat can leave one) ends; the test is inline.
inline void fmEnvelopeTick(FmSlot& slot, uint32_t egCounter) {
  const bool due = (egCounter & slot.rateMasks[slot.state - FmAttack]) == 0;
  if (due || (slot.state == FmRelease && slot.attenuation >= kFmMaxAttenuation)) fmEnvelopeStep(slot, egCounter);
}

// Operators and connections of a channel (fm_channel.cpp).
// The channel's output for one sample, before the chip limits and routes it.
int32_t fmChannelOutput(FmChip& chip, FmChannel& channel);

// One output sample with its LFO, EG and timer work (fm_sample.cpp); leftDac and rightDac are the
// DAC's contribution to each side.
void fmGenerateSample(FmChip& chip, int32_t leftDac, int32_t rightDac, int16_t& left, int16_t& right);
// Releases the slots of channel 3 that a timer A overflow in CSM mode keyed on.
void fmCsmKeyOff(FmChip& chip);
