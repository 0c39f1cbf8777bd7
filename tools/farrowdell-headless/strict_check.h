#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/bus/bus.h"
#include "tools/farrowdell-headless/beam_check.h"

struct Console;

// --strict: holds the program to rules of the real console that this console, as described, is
// lenient about, and fails the run when it breaks one.
// - No word or long access at an odd address: a real 68000 takes an address error there.
// - The 68000 reaches its Z80 area (0xA00000-0xA0FFFF) only while it has requested the Z80's
//   bus: a real console gives it the bus only then.
// - No 68000-to-VDP transfer crosses a 128 KiB boundary of the source: a real VDP's source
//   counter wraps within the block instead.
// - Nothing counts on power-on contents: work RAM, Z80 RAM, VRAM, CRAM, VSRAM, the VDP's
//   registers and the 68000's data and address registers start with arbitrary bytes instead of
//   the zeros this console gives them.
// - The real console's time: no CRAM or VSRAM write while the beam draws, no more VRAM traffic in
//   a displayed line than its access slots take, and every frame's work under 90 % of a real
//   frame (beam_check.h).
// The console keeps doing what it always does; only the record is new.
class StrictCheck {
 public:
  // After the console is built, before the first frame; the console outlives the check. Wraps
  // handlers of the console's bus, which then reach this object through its handler context.
  void Start(Console& console);
  // After each frame, to date what it recorded.
  void AfterFrame(uint32_t frame);
  // Prints the first breaches in full, then the worst frame's work, then the counts; false with a
  // one-line summary when there was any breach.
  bool Finish(std::string& error);

 private:
  static StrictCheck& Of(Console& console);
  static uint8_t CheckedZ80Read(Console& console, uint32_t address, uint32_t bank, uint32_t offset);
  static void CheckedZ80Write(Console& console, uint32_t address, uint32_t bank, uint32_t offset, uint8_t value);
  static void WatchedIoWrite(Console& console, uint32_t address, uint32_t bank, uint32_t offset, uint8_t value);
  static void WatchedVdpWrite(Console& console, uint32_t address, uint32_t bank, uint32_t offset, uint8_t value);
  void Note(uint32_t& count, const std::string& what);
  void NoteZ80Access(uint32_t address, bool write);

  void NoteVdpWrite(uint32_t address);

  Console* console_ = nullptr;
  BeamCheck beam_;
  // The bank handlers this check wraps.
  BusByteRead z80Read_ = nullptr;
  BusByteWrite z80Write_ = nullptr;
  BusByteWrite ioWrite_ = nullptr;
  BusByteWrite vdpWrite_ = nullptr;
  bool busRequested_ = false;
  // Breaches seen through the wrapped handlers, described as they happen and dated after the
  // frame.
  std::vector<std::string> freshBreaches_;
  uint32_t z80BreachCount_ = 0;
  uint32_t dmaBreachCount_ = 0;
  std::vector<std::string> reports_;
  uint32_t oddSeen_ = 0;
};

// The exit status of a run that broke a rule.
inline constexpr int kExitStrictBreach = 3;
