#include "console/sound_loop.h"

#include <algorithm>

#include "console/console.h"

// Most iterations change nothing but counters: a Z80 step inside an instruction's wait, an FM
// tick that only counts down to the next sample, a PSG tick that only counts up to the next
// update, a mixer tick that only adds 1 to its accumulator. So each chip works out at which
// iteration its next real event falls and catches up with the iterations before it by
// arithmetic. The FM samples and the mixer's outputs come at iterations fixed in advance; the
// frame goes from one to the next and runs the Z80's instructions that come before each (the Z80
// comes first within an iteration, then the FM chip, the PSG and the mixer, as in the literal
// loop). A chip's counters are read only by the chip itself, so one chip may lag behind another
// between events.
//
// The frame holds the sound chips from start to end (see audioHoldChips), so the 68000 thread's
// accesses to them wait for its end and land between two frames, where a literal run whose
// 68000 thread paused that long puts them. When one of the Z80's own accesses may itself wait
// for the 68000 thread, which may be waiting for a chip meanwhile (a VDP transfer reading the FM
// chip through the Z80's window holds the VDP's lock), the frame lets go of the chips for it.
//
// That also lets the PSG go further: nothing reads it but the mixer, so its updates wait until
// the mixer's next output, a write of the Z80's, a letting go or the end of the frame, and then
// run in a row; and a mixer output at which the PSG's state says its output cannot have changed
// yet does not need them either.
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

// Z80 steps ahead that only count down the current instruction's wait: no reset to serve, no
// prefix in progress, no EI about to take effect.
uint64_t quietZ80Steps(const Z80State& z80) {
  if (z80.prefixStage != 0 || z80.eiDelay != 0 || z80.resetRequest.load(std::memory_order_relaxed) != 0) return 0;
  return static_cast<uint64_t>(std::max(z80.wait, 0));
}
void skipZ80Steps(Z80State& z80, uint64_t steps) { z80.wait -= static_cast<int32_t>(steps); }

// FM ticks ahead before the one that makes a sample.
uint64_t quietFmTicks(Console& console) { return static_cast<uint64_t>(std::max(console.audio.fmCountdown, 0)); }
void skipFmTicks(Console& console, uint64_t ticks) { console.audio.fmCountdown -= static_cast<int32_t>(ticks); }

// Mixer ticks ahead before the one that emits a sample frame: the whole numbers below the
// distance to it (without std::ceil, a library call on the baseline x86-64).
uint64_t quietMixerTicks(Console& console) {
  const double distance = kClocksPerOutputSample - console.audio.mixerAccumulator;
  if (distance <= 1.0) return 0;
  const auto whole = static_cast<uint64_t>(distance);
  return static_cast<double>(whole) == distance ? whole - 1 : whole;
}
// The accumulator holds whole multiples of 2^-45 below 256 (it starts at 0 and moves by 1 and by
// the samples' spacing, itself such a multiple), all exact in a double: adding n at once gives
// the same bits as n additions of 1.
void skipMixerTicks(Console& console, uint64_t ticks) { console.audio.mixerAccumulator += static_cast<double>(ticks); }

// The share of the frame's iterations of a chip that ticks on every one: the FM chip, whose 7
// master clocks a tick match the iteration's (its clock takes 7 and gives 7 each time, so it
// never changes), and the mixer. It keeps the iterations it has caught up with and the iteration
// of its next event.
template <uint64_t (*quietTicks)(Console&), void (*skipTicks)(Console&, uint64_t), void (*tick)(Console&)>
class EveryIterationLane {
 public:
  EveryIterationLane(Console& console, bool runs) : console_(console), runs_(runs) { Schedule(); }

  uint64_t Next() const { return next_; }

  // The quiet iterations before the event, then the event's own iteration.
  void RunEvent(uint64_t iteration) {
    skipTicks(console_, iteration - done_);
    tick(console_);
    done_ = iteration + 1;
    Schedule();
  }

  // The quiet iterations after the last event.
  void Finish() {
    if (runs_) skipTicks(console_, kSoundIterationsPerFrame - done_);
  }

 private:
  void Schedule() { next_ = runs_ ? done_ + quietTicks(console_) : kNever; }

  Console& console_;
  const bool runs_;
  uint64_t done_ = 0;
  uint64_t next_ = kNever;
};

// The PSG's share, run only when asked: every tick of the iterations before a given one, the
// updates among them in a row. The mixer needs the PSG's output at each of its own; while the
// PSG's state says that the output cannot change yet, it need not catch up for that.
class PsgLane {
 public:
  explicit PsgLane(Console& console) : console_(console), clock_(console.sound.clocks.psg) { Reconsider(); }

  void CatchUp(uint64_t iteration) {
    AudioMixState& mix = console_.audio;
    const uint64_t ticks = advanceClock(clock_, kMasterClocksPerPsgTick, iteration - done_);
    done_ = iteration;
    const uint64_t counted = static_cast<uint64_t>(mix.psgDivider) + ticks;
    mix.psgDivider = static_cast<int32_t>(counted % kPsgClocksPerUpdate);
    if (counted >= kPsgClocksPerUpdate) audioPsgSamples(console_, static_cast<uint32_t>(counted / kPsgClocksPerUpdate));
    Reconsider();
  }

  // Whether the output the mixer reads at the end of this iteration may differ from the one the
  // last catch-up left.
  bool MayHaveChanged(uint64_t iteration) const { return iteration >= change_; }

  // After a write, or after another thread may have written: the state the output follows. The
  // mixer hears the output as the last update left it, so a write that changed the output is
  // heard from the next update on.
  void Reconsider() {
    const AudioMixState& mix = console_.audio;
    const uint32_t quiet = mix.psgLeft != psgOutput(console_.psg) ? 0 : psgQuietUpdatesLocked(console_.psg);
    if (quiet == kPsgQuietForGood) {
      change_ = kNever;
      return;
    }
    // The tick of the first update that may change the output, counted from iteration done_ on,
    // and the iteration whose 7 master clocks reach the 15 of that tick.
    const uint64_t tick = (kPsgClocksPerUpdate - static_cast<uint64_t>(mix.psgDivider)) +
                          uint64_t{kPsgClocksPerUpdate} * quiet;
    change_ = done_ + (kMasterClocksPerPsgTick * tick - clock_ - 1) / kMasterClocksPerIteration;
  }

 private:
  Console& console_;
  uint64_t& clock_;
  uint64_t done_ = 0;
  uint64_t change_ = 0;  // the first iteration whose updates may change the output
};

// The Z80's share, which has an event every few iterations, so it counts its steps by the master
// clock at which each falls due rather than by its clock's remainder: counted from the frame's
// start, the clock carried in included, step k is due at 15k minus that clock, and a step due at
// d falls in iteration (d - 1) / 7, the one whose 7 clocks reach d.
class Z80Lane {
 public:
  explicit Z80Lane(Console& console)
      : z80_(console.z80),
        clock_(console.sound.clocks.z80),
        nextDue_(kMasterClocksPerZ80Step - console.sound.clocks.z80) {}

  // Runs the steps that fall in the iterations up to `last`: the quiet ones counted off, the
  // others stepped.
  void RunThrough(uint64_t last) {
    const uint64_t end = kMasterClocksPerIteration * (last + 1);
    for (;;) {
      const uint64_t quiet = quietZ80Steps(z80_);
      const uint64_t due = nextDue_ + kMasterClocksPerZ80Step * quiet;
      if (due > end) return;
      skipZ80Steps(z80_, quiet);
      stepDue_ = due;
      nextDue_ = due + kMasterClocksPerZ80Step;
      z80Step(z80_);
    }
  }

  // The iteration of the step being run.
  uint64_t Iteration() const { return (stepDue_ - 1) / kMasterClocksPerIteration; }

  // The quiet steps due by the end of the frame; what is left of the clocks is carried over.
  void Finish() {
    constexpr uint64_t kFrameClocks = kMasterClocksPerIteration * kSoundIterationsPerFrame;
    if (nextDue_ <= kFrameClocks) {
      const uint64_t steps = (kFrameClocks - nextDue_) / kMasterClocksPerZ80Step + 1;
      skipZ80Steps(z80_, steps);
      nextDue_ += kMasterClocksPerZ80Step * steps;
    }
    clock_ = kFrameClocks + kMasterClocksPerZ80Step - nextDue_;
  }

 private:
  Z80State& z80_;
  uint64_t& clock_;
  uint64_t nextDue_;  // the first step not yet run
  uint64_t stepDue_ = 0;  // the step being run
};

}  // namespace

class SoundFrame {
 public:
  SoundFrame(Console& console, bool audible)
      : console_(console), z80_(console), fm_(console, true), psg_(console), mixer_(console, audible) {}

  void Run() {
    for (;;) {
      const uint64_t fixed = std::min(fm_.Next(), mixer_.Next());
      z80_.RunThrough(std::min(fixed, kSoundIterationsPerFrame - 1));
      if (fixed >= kSoundIterationsPerFrame) break;
      if (fm_.Next() == fixed) fm_.RunEvent(fixed);
      if (mixer_.Next() == fixed) {
        if (psg_.MayHaveChanged(fixed)) psg_.CatchUp(fixed + 1);
        mixer_.RunEvent(fixed);
      }
    }
    z80_.Finish();
    fm_.Finish();
    psg_.CatchUp(kSoundIterationsPerFrame);
    mixer_.Finish();
  }

  // In the middle of the Z80's step: the PSG first catches up with the iterations before it.
  void Z80WritesPsg(uint8_t value) {
    psg_.CatchUp(z80_.Iteration());
    psgWriteLocked(console_.psg, value);
    psg_.Reconsider();
  }

  // Lets go of the chips unless a let-go further out already has; says whether it did.
  bool LetGoOfChips() {
    if (!holdingChips_) return false;
    psg_.CatchUp(z80_.Iteration());
    audioReleaseChips(console_);
    holdingChips_ = false;
    return true;
  }

  void TakeChipsBack() {
    audioHoldChips(console_);
    holdingChips_ = true;
    psg_.Reconsider();
  }

 private:
  static_assert(kMasterClocksPerFmTick == kMasterClocksPerIteration, "the FM chip ticks on every iteration");
  Console& console_;
  Z80Lane z80_;
  EveryIterationLane<quietFmTicks, skipFmTicks, fmTick> fm_;
  PsgLane psg_;
  // The mixer ticks on every iteration of a frame that is heard.
  EveryIterationLane<quietMixerTicks, skipMixerTicks, mixerTick> mixer_;
  bool holdingChips_ = true;
};

void emulateSoundFrame(Console& console, bool audible) {
  audioHoldChips(console);
  SoundFrame frame(console, audible);
  console.sound.runningFrame = &frame;
  frame.Run();
  console.sound.runningFrame = nullptr;
  audioReleaseChips(console);
}

SoundChipsLetGo::SoundChipsLetGo(Console& console)
    : frame_(console.sound.runningFrame), letGo_(frame_ != nullptr && frame_->LetGoOfChips()) {}

SoundChipsLetGo::~SoundChipsLetGo() {
  if (letGo_) frame_->TakeChipsBack();
}

void soundZ80WritesPsg(Console& console, uint8_t value) {
  if (console.sound.runningFrame != nullptr) {
    console.sound.runningFrame->Z80WritesPsg(value);
  } else {
    psgWrite(console.psg, value);
  }
}
