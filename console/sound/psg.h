#pragma once

#include <atomic>
#include <cstdint>

#include "console/spin_lock.h"

// The console's PSG: three square-wave tone channels and one noise channel, each with a 4-bit
// attenuation. Element 3 of the per-channel arrays belongs to the noise channel.
struct Psg {
  uint16_t period[4] = {};   // tone periods; period[3] holds the noise control in its low 4 bits
  uint16_t counter[4] = {};  // down-counters; counter[3] is the noise counter
  uint16_t output[4] = {};   // output flip-flops, 0 or 1
  uint8_t volume[4] = {15, 15, 15, 15};  // attenuation, 15 = silent
  uint8_t latch = 0;                     // the last byte written with bit 7 set
  uint16_t noiseShift = 0x8000;
  uint16_t noisePhase = 0;  // the shift register advances on every second noise expiry

  bool operator==(const Psg&) const = default;
};

// The same operations on a given state, for tests and tools; they take no lock.
void psgWrite(Psg& psg, uint8_t value);
void psgUpdate(Psg& psg);
// The same as `count` calls of psgUpdate(psg).
void psgUpdate(Psg& psg, uint32_t count);
uint16_t psgOutput(const Psg& psg);
// Updates ahead that leave psgOutput as it is: none of them can give a channel that is heard
// (attenuation below 15) another output level. kPsgQuietForGood when none will before a write.
inline constexpr uint32_t kPsgQuietForGood = UINT32_MAX;
uint32_t psgQuietUpdates(const Psg& psg);

// The console's PSG. Both emulation threads write it; each call below is indivisible with respect
// to the others.
struct ConsolePsg {
  Psg state;
  // Behind the calls below. A holder may take the PSG for a longer stretch of its own work and use
  // the Locked calls meanwhile, each as if made on its own.
  SpinLock lock;
  // psgOutput of the state, refreshed under the lock by every change, so that the sound side
  // reads it without taking the lock again.
  std::atomic<uint16_t> output{0};
};

void psgWrite(ConsolePsg& psg, uint8_t value);
void psgUpdate(ConsolePsg& psg);
// 0 to 9360, used for both stereo channels.
uint16_t psgOutput(const ConsolePsg& psg);

// For the lock's holder: `count` updates in a row, a write, and psgQuietUpdates of the state.
void psgUpdateLocked(ConsolePsg& psg, uint32_t count);
void psgWriteLocked(ConsolePsg& psg, uint8_t value);
uint32_t psgQuietUpdatesLocked(const ConsolePsg& psg);
// The output the sound side reads, brought up to the state: after every change, and after the
// state was replaced whole (a snapshot loaded).
void psgRefreshOutput(ConsolePsg& psg);
