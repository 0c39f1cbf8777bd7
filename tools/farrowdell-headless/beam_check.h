#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/m68k/m68k.h"
#include "console/watch.h"

struct Console;

// The strict check's view of the real console's time: where a real 68000 running the program
// would have the beam, and how much of each frame its work would take. This console's own
// model stays as it is; the check follows every step of its 68000 (console/watch.h) and prices
// it at the real chip's clocks (real_clocks.h).
//
// The real console, as modelled here: the 68000 runs at the master clock / 7 (7.67 MHz); a line
// is 3420 master clocks (488.6 68000 clocks), a frame 262 lines. A line begins with its active
// display, 2560 master clocks long in both widths (320 pixels of 8 master clocks, or 256 of 10),
// and its horizontal blanking takes the other 860 (123 68000 clocks): the same shape as this
// console's line of 487 core cycles, whose horizontal interrupt and blanking flag come at cycle
// 365, the end of its active part. Lines 224 on (240 on in the tall mode) are vertical blanking.
// The borders count as blanking, and a line of a picture whose display is off shows nothing.
//
// Time is anchored where both consoles agree: an interrupt's handler starts where this console
// took the interrupt, mapped onto the real line. From there every step adds its real clocks, and
// a 68000-to-VDP transfer or fill adds the time the chip's access slots need for it, the 68000
// waiting meanwhile: 205 bytes a line in blanking and 18 in a displayed line (167 and 16 in the
// narrow mode; a fill one byte less).
//
// The rules:
// - CRAM and VSRAM are written only in blanking: written while the beam draws a displayed line,
//   the chip shows a dot of the written colour and changes the colour from there on.
// - VRAM takes no more than a displayed line's access slots in its active part, from the 68000
//   or by a transfer (beyond them the 68000 stalls, or the transfer's data lands over the lines
//   the picture is being drawn from).
// - The work between two vertical interrupts (every step but the passes of idle waits, plus the
//   transfers) stays under 90 % of a frame, or a real console shows a frame twice. Work during
//   which the display went off (a scene set up behind a black screen) only lengthens the black
//   on a real console and drops no picture: it is measured, and reported, but not held to that.
class BeamCheck {
 public:
  enum class Target : uint8_t { kVram, kCram, kVsram };
  enum class Kind : uint8_t {
    kWord,      // a word the 68000 wrote to the data port
    kTransfer,  // a 68000-to-VDP transfer, which stops the 68000 until it is done
    kFill,      // a VRAM fill, which the program waits for
  };

  // Installs the watch; the console outlives the check.
  void Start(Console& console);
  // From the VDP port hook, as a write lands.
  void Written(Target target, uint32_t bytes, Kind kind) { accesses_.push_back({target, bytes, kind}); }
  // After each frame: the breaches found since the last, dated.
  void AfterFrame(uint32_t frame, std::vector<std::string>& reports);
  uint32_t BreachCount() const { return colourBreaches_ + slotBreaches_ + budgetBreaches_; }
  // The rules' counts; the worst frame of the run with the game's scene then (the status block's
  // scene number), and the longest work with the display off.
  std::string Counts() const;
  std::string WorstFrame() const;

 private:
  struct Access {
    Target target;
    uint32_t bytes;
    Kind kind;
  };
  struct Beam {
    uint64_t line;      // within the frame
    uint64_t position;  // master clocks into the line
    bool displayed;     // a line of the picture, with the display on
    bool Active() const;
  };

  static void BeforeStep(void* context, Console& console, uint32_t cycle);
  static void AfterStep(void* context, Console& console, uint32_t cycle, uint32_t cost);
  void Priced(uint32_t cycle);
  Beam BeamAt(uint64_t master) const;
  void Land(const Access& access);
  uint64_t TransferTime(const Access& access, bool& crossedDisplay) const;
  void EndInterval();
  void Note(uint32_t& count, const std::string& what, uint64_t master);

  Console* console_ = nullptr;
  ConsoleWatch watch_;
  M68kState before_;
  uint32_t lastCycle_ = 0;
  uint32_t stepPc_ = 0;
  // Master clocks of the real console: its time now, and where the current frame of this
  // console began on it.
  uint64_t now_ = 0;
  uint64_t frameStart_ = 0;
  std::vector<Access> accesses_;  // made by the step under way
  // The frame budget: the work since the last vertical interrupt, the part of it in the current
  // pass of a loop, and the state at the loop's last jump back.
  uint64_t busy_ = 0;
  uint64_t passBusy_ = 0;
  M68kState passState_;
  uint32_t passEffects_ = 0;
  bool intervalStarted_ = false;
  // The display was off at some moment since the last vertical interrupt.
  bool blanked_ = false;
  struct Worst {
    uint64_t busy = 0;
    uint32_t frame = 0;
    uint8_t scene = 0;
  };
  Worst worstShown_, worstBlank_;
  // VRAM bytes the 68000 wrote in the active part of a displayed line, and which line (counted
  // from the run's start).
  uint64_t slotLine_ = ~uint64_t{0};
  uint32_t slotBytes_ = 0;
  uint32_t frame_ = 1;
  std::vector<std::string> fresh_;
  uint32_t colourBreaches_ = 0;
  uint32_t slotBreaches_ = 0;
  uint32_t budgetBreaches_ = 0;
};
