#pragma once

#include <cstdint>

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

// Emulates one frame of the sound side: the Z80, the FM chip and the PSG, and, in an audible
// frame, the mixer's 735 output sample frames; in a silent one the mixer stands still. Runs on
// the sound thread (or where no other thread runs the console).
void emulateSoundFrame(SoundClocks& clocks, bool audible);

// A write of the Z80's to the PSG. During a sound frame it lands at the Z80's step in that frame;
// outside one (a test stepping the Z80 by itself) it goes straight to the PSG.
void soundZ80WritesPsg(uint8_t value);

// For the time of one of the Z80's accesses that may wait for the 68000 thread (the VDP's ports,
// the 68000's space beyond ROM and work RAM), the sound frame running on this thread lets go of
// the chips it holds, the PSG brought up to the Z80's step first. Elsewhere, and inside another
// let-go (a bank-window write that reaches the VDP's ports through the Z80's own area), it does
// nothing.
class SoundChipsLetGo {
 public:
  SoundChipsLetGo();
  ~SoundChipsLetGo();
  SoundChipsLetGo(const SoundChipsLetGo&) = delete;
  SoundChipsLetGo& operator=(const SoundChipsLetGo&) = delete;

 private:
  const bool letGo_;
};
