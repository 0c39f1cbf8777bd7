#include "console/sound_loop.h"

#include <algorithm>
#include <cmath>

#include "console/sound/audio.h"
#include "console/z80/z80.h"

// Most iterations change nothing but counters: a Z80 step inside an instruction's wait, an FM
// tick that only counts down to the next sample, a PSG tick that only counts up to the next
// update, a mixer tick that only adds 1 to its accumulator. So each chip works out at which
// iteration its next real event falls and catches up with the iterations before it by
// arithmetic; the frame runs the events in iteration order, and within one iteration in the
// order of the literal loop: Z80, FM, PSG, mixer. A chip's counters are read only by the chip
// itself, so one chip may lag behind another between events.
//
// Between iterations every clock is below its chip's period (each iteration adds 7 and takes the
// period off at most once), which the arithmetic below relies on.

namespace {

constexpr uint64_t kNever = UINT64_MAX;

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
void skipZ80Steps(uint64_t steps) { z80.wait -= static_cast<int32_t>(steps); }

// FM ticks ahead before the one that makes a sample.
uint64_t quietFmTicks() { return static_cast<uint64_t>(std::max(audioMix.fmCountdown, 0)); }
void skipFmTicks(uint64_t ticks) { audioMix.fmCountdown -= static_cast<int32_t>(ticks); }

// PSG ticks ahead before the one that updates the chip.
uint64_t quietPsgTicks() { return static_cast<uint64_t>(std::max(kPsgClocksPerUpdate - 1 - audioMix.psgDivider, 0)); }
void skipPsgTicks(uint64_t ticks) { audioMix.psgDivider += static_cast<int32_t>(ticks); }

// Mixer ticks ahead before the one that emits a sample frame.
uint64_t quietMixerTicks() {
  const double distance = kClocksPerOutputSample - audioMix.mixerAccumulator;
  return distance > 1.0 ? static_cast<uint64_t>(std::ceil(distance)) - 1 : 0;
}
// The accumulator holds whole multiples of 2^-45 below 256 (it starts at 0 and moves by 1 and by
// the samples' spacing, itself such a multiple), all exact in a double: adding n at once gives
// the same bits as n additions of 1.
void skipMixerTicks(uint64_t ticks) { audioMix.mixerAccumulator += static_cast<double>(ticks); }

// One chip's share of the frame's iterations: its clock, the iterations it has caught up with,
// and the iteration of its next event.
template <uint64_t kPeriod, uint64_t (*quietTicks)(), void (*skipTicks)(uint64_t), void (*tick)()>
class Lane {
 public:
  Lane(uint64_t& clock, bool runs) : clock_(clock), runs_(runs) { Schedule(); }

  uint64_t Next() const { return next_; }

  // The quiet iterations before the event, then the event's own iteration, whose tick is the
  // last one earned.
  void RunEvent(uint64_t iteration) {
    skipTicks(advanceClock(clock_, kPeriod, iteration + 1 - done_) - 1);
    tick();
    done_ = iteration + 1;
    Schedule();
  }

  // The quiet iterations after the last event.
  void Finish() {
    if (runs_) skipTicks(advanceClock(clock_, kPeriod, kSoundIterationsPerFrame - done_));
  }

 private:
  void Schedule() { next_ = runs_ ? done_ + iterationsForTicks(clock_, kPeriod, quietTicks()) : kNever; }

  uint64_t& clock_;
  const bool runs_;
  uint64_t done_ = 0;
  uint64_t next_ = kNever;
};

}  // namespace

void emulateSoundFrame(SoundClocks& clocks, bool audible) {
  Lane<kMasterClocksPerZ80Step, quietZ80Steps, skipZ80Steps, z80Step> z80Lane(clocks.z80, true);
  Lane<kMasterClocksPerFmTick, quietFmTicks, skipFmTicks, fmTick> fmLane(clocks.fm, true);
  Lane<kMasterClocksPerPsgTick, quietPsgTicks, skipPsgTicks, psgTick> psgLane(clocks.psg, true);
  // The mixer ticks on every iteration of a frame that is heard: a clock that earns one tick per
  // iteration and keeps nothing over.
  uint64_t mixerClock = 0;
  Lane<kMasterClocksPerIteration, quietMixerTicks, skipMixerTicks, mixerTick> mixerLane(mixerClock, audible);

  for (;;) {
    const uint64_t iteration = std::min({z80Lane.Next(), fmLane.Next(), psgLane.Next(), mixerLane.Next()});
    if (iteration >= kSoundIterationsPerFrame) break;
    if (z80Lane.Next() == iteration) z80Lane.RunEvent(iteration);
    if (fmLane.Next() == iteration) fmLane.RunEvent(iteration);
    if (psgLane.Next() == iteration) psgLane.RunEvent(iteration);
    if (mixerLane.Next() == iteration) mixerLane.RunEvent(iteration);
  }
  z80Lane.Finish();
  fmLane.Finish();
  psgLane.Finish();
  mixerLane.Finish();
}
