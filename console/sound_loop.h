#pragma once

#include <cstdint>

struct Console;
struct FmChip;
class SoundFrame;

// The sound side of a frame: 127,840 iterations of 7 master clocks, one per 68000 clock. The Z80
// and the PSG take a tick every 15 master clocks, the FM chip every 7.
inline constexpr uint64_t kSoundIterationsPerFrame = 127840;
inline constexpr uint64_t kMasterClocksPerIteration = 7;
inline constexpr uint64_t kMasterClocksPerZ80Step = 15;
inline constexpr uint64_t kMasterClocksPerFmTick = 7;
inline constexpr uint64_t kMasterClocksPerPsgTick = 15;

// Master clocks each sound chip has been given and not yet used, carried from frame to frame.
struct SoundClocks {
  uint64_t z80 = 0;
  uint64_t fm = 0;
  uint64_t psg = 0;

  bool operator==(const SoundClocks&) const = default;
};

// The sound side's own: its clocks, which carry over from frame to frame, and what it does in
// the middle of a frame. Touched only by whoever runs the sound side.
struct SoundSide {
  SoundClocks clocks;
  // The frame emulateSoundFrame is running; null between frames.
  SoundFrame* runningFrame = nullptr;
  // Whether the running frame holds the chips (see audioHoldChips), and the FM chip it has
  // taken, null before the chip exists.
  bool holdsChips = false;
  FmChip* heldFmChip = nullptr;
};

// Emulates one frame of the sound side: the Z80, the FM chip and the PSG, and, in an audible
// frame, the mixer's 735 output sample frames; in a silent one the mixer stands still. Runs on
// the thread that runs the sound side (or where no other thread runs the console).
void emulateSoundFrame(Console& console, bool audible);

// A write of the Z80's to the PSG. During a sound frame it lands at the Z80's step in that frame;
// outside one (a test stepping the Z80 by itself) it goes straight to the PSG.
void soundZ80WritesPsg(Console& console, uint8_t value);

// For the time of one of the Z80's accesses that may wait for the 68000 side (the VDP's ports,
// the 68000's space beyond ROM and work RAM), the running sound frame lets go of the chips it
// holds, the PSG brought up to the Z80's step first. Outside a frame, and inside another let-go
// (a bank-window write that reaches the VDP's ports through the Z80's own area), it does
// nothing. Made by the sound side only.
class SoundChipsLetGo {
 public:
  explicit SoundChipsLetGo(Console& console);
  ~SoundChipsLetGo();
  SoundChipsLetGo(const SoundChipsLetGo&) = delete;
  SoundChipsLetGo& operator=(const SoundChipsLetGo&) = delete;

 private:
  SoundFrame* const frame_;
  const bool letGo_;
};
