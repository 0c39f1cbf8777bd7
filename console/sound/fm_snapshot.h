#pragma once

#include <cstdint>

#include "console/sound/fm_chip.h"

class SnapshotReader;
class SnapshotWriter;

// What of the FM chip a console snapshot holds: everything its registers and its running put
// there. What follows from the chip's clock and sample rate alone (the tables, the increments of
// the envelope generator, the LFO and the timers) is the chip's own and stays. A plain copy, so a
// load can be checked whole before any of it reaches the console.
struct FmSnapshot {
  FmPart parts[2];
  int32_t egAccumulator;
  uint32_t egCounter;
  int32_t lfoAccumulator, lfoPeriod;
  uint32_t lfoStep;
  int32_t lfoValue;
  uint8_t lfoEnable, lfoFrequencyIndex, lfoChanged;
  int32_t timerACounter, timerBCounter;
  int32_t dacValue;
  uint32_t dacEnable;
  int32_t timerAPeriod, timerBPeriod;
  uint16_t timerAValue;
  uint8_t timerBValue;
  uint8_t readMode, dataPins, addressLatch, partLatch;
  uint32_t ssgSlots;
  uint8_t csmKeyOn, ch3Mode, timerControl, timerAOverflow, timerBOverflow;
  FmSpecialFrequency ch3Frequencies[3];
};

// The caller holds the chip's lock, or owns the chip alone.
void fmCapture(const FmChip& chip, FmSnapshot& snapshot);
void fmRestore(FmChip& chip, const FmSnapshot& snapshot);

void fmSave(SnapshotWriter& out, const FmSnapshot& snapshot);
// A load that fails leaves what it read half-filled.
bool fmLoad(SnapshotReader& in, FmSnapshot& snapshot);
