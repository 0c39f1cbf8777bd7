#include "console/sound_loop.h"

#include <algorithm>
#include <cmath>

#include "console/sound/audio.h"
#include "console/z80/z80.h"

// Most iterations change nothing but counters: a Z80 step inside an instruction's wait, an FM
// tick that only counts down to the next sample, a PSG tick that only counts up to the next
// update, a mixer tick that only adds 1 to its accumulator. The loop therefore works out how
// many iterations lie before the next one that does more, advances every counter over them by
// arithmetic, and runs that one iteration as it stands.
//
// Between iterations every clock is below its chip's period (each iteration adds 7 and takes the
// period off at most once), which the arithmetic below relies on.

namespace {

// Moves a clock on by some iterations; returns the ticks its chip earned on the way.
uint64_t advanceClock(uint64_t& clock, uint64_t period, uint64_t iterations) {
  const uint64_t total = clock + kMasterClocksPerIteration * iterations;
  clock = total % period;
  return total / period;
}

// The most iterations over which the clock gives its chip at most `ticks` ticks.
uint64_t iterationsForTicks(uint64_t clock, uint64_t period, uint64_t ticks) {
  return ((ticks + 1) * period - 1 - clock) / kMasterClocksPerIteration;
}

// Z80 steps ahead that only count down the current instruction's wait: no reset to serve, no
// prefix in progress, no EI about to take effect.
uint64_t quietZ80Steps() {
  if (z80.prefixStage != 0 || z80.eiDelay != 0 || z80.resetRequest.load(std::memory_order_relaxed) != 0) return 0;
  return static_cast<uint64_t>(std::max(z80.wait, 0));
}

void skipQuietZ80Steps(uint64_t steps) { z80.wait -= static_cast<int32_t>(steps); }

// FM ticks ahead before the one that makes a sample.
uint64_t quietFmTicks() { return static_cast<uint64_t>(std::max(audioMix.fmCountdown, 0)); }

// PSG ticks ahead before the one that updates the chip.
uint64_t quietPsgTicks() { return static_cast<uint64_t>(std::max(kPsgClocksPerUpdate - 1 - audioMix.psgDivider, 0)); }

// Mixer ticks ahead before the one that emits a sample frame.
uint64_t quietMixerTicks() {
  const double distance = kClocksPerOutputSample - audioMix.mixerAccumulator;
  return distance > 1.0 ? static_cast<uint64_t>(std::ceil(distance)) - 1 : 0;
}

uint64_t quietIterations(const SoundClocks& clocks, bool audible, uint64_t limit) {
  uint64_t quiet = std::min({limit, iterationsForTicks(clocks.z80, kMasterClocksPerZ80Step, quietZ80Steps()),
                             iterationsForTicks(clocks.fm, kMasterClocksPerFmTick, quietFmTicks()),
                             iterationsForTicks(clocks.psg, kMasterClocksPerPsgTick, quietPsgTicks())});
  if (audible) quiet = std::min(quiet, quietMixerTicks());
  return quiet;
}

// The accumulator holds whole multiples of 2^-45 below 256 (it starts at 0 and moves by 1 and by
// the samples' spacing, itself such a multiple), all exact in a double: adding n at once gives
// the same bits as n additions of 1.
void skipQuietIterations(SoundClocks& clocks, bool audible, uint64_t iterations) {
  skipQuietZ80Steps(advanceClock(clocks.z80, kMasterClocksPerZ80Step, iterations));
  audioMix.fmCountdown -= static_cast<int32_t>(advanceClock(clocks.fm, kMasterClocksPerFmTick, iterations));
  audioMix.psgDivider += static_cast<int32_t>(advanceClock(clocks.psg, kMasterClocksPerPsgTick, iterations));
  if (audible) audioMix.mixerAccumulator += static_cast<double>(iterations);
}

void iterate(SoundClocks& clocks, bool audible) {
  clocks.z80 += kMasterClocksPerIteration;
  clocks.fm += kMasterClocksPerIteration;
  clocks.psg += kMasterClocksPerIteration;
  if (clocks.z80 >= kMasterClocksPerZ80Step) {
    z80Step();
    clocks.z80 -= kMasterClocksPerZ80Step;
  }
  if (clocks.fm >= kMasterClocksPerFmTick) {
    fmTick();
    clocks.fm -= kMasterClocksPerFmTick;
  }
  if (clocks.psg >= kMasterClocksPerPsgTick) {
    psgTick();
    clocks.psg -= kMasterClocksPerPsgTick;
  }
  if (audible) mixerTick();
}

}  // namespace

void emulateSoundFrame(SoundClocks& clocks, bool audible) {
  for (uint64_t left = kSoundIterationsPerFrame; left > 0;) {
    const uint64_t quiet = quietIterations(clocks, audible, left);
    skipQuietIterations(clocks, audible, quiet);
    left -= quiet;
    if (left == 0) break;
    iterate(clocks, audible);
    --left;
  }
}
