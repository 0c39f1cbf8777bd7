#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
// The console keeps doing what it always does; only the record is new.
class StrictCheck {
 public:
  // After the console is built, before the first frame.
  void Start();
  // After each frame, to date what it recorded.
  void AfterFrame(uint32_t frame);
  // Prints the first breaches in full and then their counts; false with a one-line summary when
  // there was any.
  bool Finish(std::string& error);

 private:
  std::vector<std::string> reports_;
  uint32_t oddSeen_ = 0;
};

// The exit status of a run that broke a rule.
inline constexpr int kExitStrictBreach = 3;
