#include "console/sound/psg.h"

#include <atomic>
#include <mutex>

#include "console/sound/spin_lock.h"

namespace {

constexpr uint16_t kVolumeTable[16] = {2340, 1859, 1476, 1173, 931, 740, 587, 469,
                                       370,  294,  234,  185,  147, 117, 93,  0};
constexpr int kNoise = 3;

Psg consolePsg;
SpinLock consolePsgLock;
// psgOutput of consolePsg, refreshed under the lock by every change, so that the sound thread
// reads it without taking the lock again.
std::atomic<uint16_t> consolePsgOutput{0};

int latchedChannel(uint8_t latch) { return (latch >> 5) & 3; }

// Rates 0 to 2 count 16, 32 and 48 updates; rate 3 follows tone channel 2 (and may be 0, which the
// next update reloads again).
uint16_t noiseReload(const Psg& psg) {
  const int rate = psg.period[kNoise] & 3;
  return rate == 3 ? psg.counter[2] : static_cast<uint16_t>(((rate + 1) & 3) * 16);
}

void setNoiseControl(Psg& psg, uint8_t value) {
  psg.period[kNoise] = (psg.period[kNoise] & 0xFFF0) | (value & 0x0F);
  psg.noiseShift = 0x8000;
  psg.counter[kNoise] = noiseReload(psg);
}

void stepNoise(Psg& psg) {
  uint16_t& counter = psg.counter[kNoise];
  if (counter == 0) {
    counter = noiseReload(psg);
    return;
  }
  if (--counter != 0) return;
  if (psg.noisePhase == 0) {
    const uint16_t shift = psg.noiseShift;
    if (shift & 1) psg.output[kNoise] ^= 1;
    const bool white = psg.period[kNoise] & 4;
    const uint16_t feedback = white ? ((shift ^ (shift >> 3)) & 1) : (shift & 1);
    psg.noiseShift = static_cast<uint16_t>((shift >> 1) | (feedback << 15));
  }
  psg.noisePhase ^= 1;
  counter = noiseReload(psg);
}

}  // namespace

void psgWrite(Psg& psg, uint8_t value) {
  if (value & 0x80) psg.latch = value;
  const int channel = latchedChannel(psg.latch);
  if (psg.latch & 0x10) {
    psg.volume[channel] = value & 0x0F;
  } else if (channel == kNoise) {
    setNoiseControl(psg, value);
  } else if (value & 0x80) {
    psg.period[channel] = (psg.period[channel] & 0xFFF0) | (value & 0x0F);
  } else {
    // The whole data byte becomes bits 4 and up, so periods reach 0x7FF.
    psg.period[channel] = static_cast<uint16_t>((value << 4) | (psg.period[channel] & 0x0F));
  }
}

void psgUpdate(Psg& psg) {
  for (int i = 0; i < kNoise; ++i) {
    if (psg.counter[i] == 0) {
      psg.output[i] = 1;
      psg.counter[i] = psg.period[i];
    } else if (--psg.counter[i] == 0) {
      psg.output[i] ^= 1;
      psg.counter[i] = psg.period[i];
    }
  }
  stepNoise(psg);
}

uint16_t psgOutput(const Psg& psg) {
  uint16_t sum = 0;
  for (int i = 0; i < 4; ++i) {
    if (psg.output[i] == 1) sum += kVolumeTable[psg.volume[i]];
  }
  return sum;
}

void psgWrite(uint8_t value) {
  std::lock_guard lock(consolePsgLock);
  psgWriteLocked(value);
}

void psgUpdate() {
  std::lock_guard lock(consolePsgLock);
  psgUpdateLocked(1);
}

SpinLock& psgLock() { return consolePsgLock; }

void psgUpdateLocked(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) psgUpdate(consolePsg);
  consolePsgOutput.store(psgOutput(consolePsg), std::memory_order_relaxed);
}

void psgWriteLocked(uint8_t value) {
  psgWrite(consolePsg, value);
  consolePsgOutput.store(psgOutput(consolePsg), std::memory_order_relaxed);
}

uint16_t psgOutput() { return consolePsgOutput.load(std::memory_order_relaxed); }
