#include "console/sound/psg.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "console/spin_lock.h"

namespace {

constexpr uint16_t kVolumeTable[16] = {2340, 1859, 1476, 1173, 931, 740, 587, 469,
                                       370,  294,  234,  185,  147, 117, 93,  0};
constexpr int kNoise = 3;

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

// One update of a tone channel: a counter at 0 sets the output and reloads; one that counts down
// to 0 flips the output and reloads.
void stepTone(Psg& psg, int channel) {
  uint16_t& counter = psg.counter[channel];
  if (counter == 0) {
    psg.output[channel] = 1;
    counter = psg.period[channel];
  } else if (--counter == 0) {
    psg.output[channel] ^= 1;
    counter = psg.period[channel];
  }
}

// Runs `updates` updates of a channel whose counter counts down and reloads. The updates between
// the counter's zeros only count down, so they go at once. `atZero` is an update that finds the
// counter at 0 and says whether the channel goes on (a counter that stays at 0 stays there for
// good); `expire` is what the update that brings the counter to 0 does.
template <typename AtZero, typename Expire>
void runCounter(uint16_t& counter, uint32_t updates, AtZero atZero, Expire expire) {
  while (updates > 0) {
    if (counter == 0) {
      if (!atZero()) return;
      --updates;
      continue;
    }
    const uint16_t run = static_cast<uint16_t>(std::min<uint32_t>(updates, counter));
    counter = static_cast<uint16_t>(counter - run);
    updates -= run;
    if (counter == 0) expire();
  }
}

// At period 0 a tone channel's counter stays at 0 and its output high.
void runTone(Psg& psg, int channel, uint32_t updates) {
  uint16_t& counter = psg.counter[channel];
  runCounter(
      counter, updates,
      [&] {
        stepTone(psg, channel);
        return counter != 0;
      },
      [&] {
        psg.output[channel] ^= 1;
        counter = psg.period[channel];
      });
}

// What the noise channel does on the expiries that count down to 0.
void noiseExpiry(Psg& psg) {
  if (psg.noisePhase == 0) {
    const uint16_t shift = psg.noiseShift;
    if (shift & 1) psg.output[kNoise] ^= 1;
    const bool white = psg.period[kNoise] & 4;
    const uint16_t feedback = white ? ((shift ^ (shift >> 3)) & 1) : (shift & 1);
    psg.noiseShift = static_cast<uint16_t>((shift >> 1) | (feedback << 15));
  }
  psg.noisePhase ^= 1;
}

void stepNoise(Psg& psg) {
  uint16_t& counter = psg.counter[kNoise];
  if (counter != 0 && --counter == 0) noiseExpiry(psg);
  if (counter == 0) counter = noiseReload(psg);
}

// The noise channel at rates 0 to 2, whose reload is fixed.
void runNoise(Psg& psg, uint32_t updates) {
  uint16_t& counter = psg.counter[kNoise];
  const uint16_t reload = noiseReload(psg);
  runCounter(
      counter, updates,
      [&] {
        counter = reload;
        return true;
      },
      [&] {
        noiseExpiry(psg);
        counter = reload;
      });
}

// Rate 3 reloads the noise from tone channel 2's counter as each expiry finds it, after channel
// 2's step in the same update, so those two go together, at once up to the next zero of either.
void runToneTwoAndRateThreeNoise(Psg& psg, uint32_t updates) {
  uint16_t& tone = psg.counter[2];
  uint16_t& noise = psg.counter[kNoise];
  while (updates > 0) {
    if (tone == 0 || noise == 0) {
      stepTone(psg, 2);
      stepNoise(psg);
      --updates;
      continue;
    }
    const uint16_t run = static_cast<uint16_t>(std::min({updates, uint32_t{tone}, uint32_t{noise}}));
    tone = static_cast<uint16_t>(tone - run);
    noise = static_cast<uint16_t>(noise - run);
    updates -= run;
    if (tone == 0) {
      psg.output[2] ^= 1;
      tone = psg.period[2];
    }
    if (noise == 0) {
      noiseExpiry(psg);
      noise = tone;
    }
  }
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
  for (int i = 0; i < kNoise; ++i) stepTone(psg, i);
  stepNoise(psg);
}

void psgUpdate(Psg& psg, uint32_t count) {
  runTone(psg, 0, count);
  runTone(psg, 1, count);
  if ((psg.period[kNoise] & 3) == 3) {
    runToneTwoAndRateThreeNoise(psg, count);
  } else {
    runTone(psg, 2, count);
    runNoise(psg, count);
  }
}

uint16_t psgOutput(const Psg& psg) {
  uint16_t sum = 0;
  for (int i = 0; i < 4; ++i) {
    if (psg.output[i] == 1) sum += kVolumeTable[psg.volume[i]];
  }
  return sum;
}

// A channel's output changes only on the update that brings its counter to 0 (a tone flips, the
// noise may take the shift register's bit), or, with the counter at 0, on the next update (which
// sets a tone's output, or reloads the noise); a tone whose period and counter are 0 stays high.
uint32_t psgQuietUpdates(const Psg& psg) {
  constexpr uint8_t kSilent = 15;
  uint32_t quiet = kPsgQuietForGood;
  for (int i = 0; i < 4; ++i) {
    if (psg.volume[i] == kSilent) continue;
    const uint16_t counter = psg.counter[i];
    if (counter != 0) {
      quiet = std::min<uint32_t>(quiet, counter - 1u);
    } else if (i == kNoise || psg.period[i] != 0 || psg.output[i] == 0) {
      return 0;
    }
  }
  return quiet;
}

void psgWrite(ConsolePsg& psg, uint8_t value) {
  std::lock_guard lock(psg.lock);
  psgWriteLocked(psg, value);
}

void psgUpdate(ConsolePsg& psg) {
  std::lock_guard lock(psg.lock);
  psgUpdateLocked(psg, 1);
}

void psgUpdateLocked(ConsolePsg& psg, uint32_t count) {
  psgUpdate(psg.state, count);
  psgRefreshOutput(psg);
}

void psgWriteLocked(ConsolePsg& psg, uint8_t value) {
  psgWrite(psg.state, value);
  psgRefreshOutput(psg);
}

void psgRefreshOutput(ConsolePsg& psg) { psg.output.store(psgOutput(psg.state), std::memory_order_relaxed); }

uint16_t psgOutput(const ConsolePsg& psg) { return psg.output.load(std::memory_order_relaxed); }

uint32_t psgQuietUpdatesLocked(const ConsolePsg& psg) { return psgQuietUpdates(psg.state); }
