#include "console/line_loop.h"

#include <algorithm>

#include "console/console.h"

// An instruction's cost is spent before its events: every position its cycles cover is handled
// after the instruction, with the CPU state it left, so an interrupt requested there is taken at
// the start of the next step. Only two kinds of position do anything (the line event and the
// vertical interrupt), so the loop jumps from one to the next instead of visiting every cycle.

namespace {

constexpr uint32_t kHorizontalInterruptRegister = 10;
constexpr uint32_t kModeRegister = 1;
constexpr uint32_t kTallDisplayBit = 0x08;
constexpr int8_t kZ80InterruptRequest = 0;

void publishBeam(Console& console, uint32_t cycle) {
  vdpSetBeam(console, cycle / kCoreCyclesPerLine, cycle % kCoreCyclesPerLine);
}

// The first event at or after the cycle.
uint32_t nextEvent(uint32_t cycle) {
  uint32_t lineEvent = cycle / kCoreCyclesPerLine * kCoreCyclesPerLine + kLineEventPosition;
  if (lineEvent < cycle) lineEvent += kCoreCyclesPerLine;
  if (cycle <= kVerticalInterruptCycle && kVerticalInterruptCycle < lineEvent) return kVerticalInterruptCycle;
  return lineEvent;
}

// Registers are read as the event happens, so the game's interrupt code changes the next line.
void lineEvent(Console& console, uint32_t line) {
  LineLoop& loop = console.lineLoop;
  if (line <= kLastCountedLine) {
    if (--loop.hintCounter == -1) {
      loop.hintCounter = vdpRegister(console, kHorizontalInterruptRegister);
      m68kRequestInterrupt(console, kHorizontalInterruptLevel);
    }
  } else {
    loop.hintCounter = vdpRegister(console, kHorizontalInterruptRegister);
  }
  // 224 displayed lines, or 240 in the tall mode.
  const uint32_t displayedLines = 2 * (0x70 | (vdpRegister(console, kModeRegister) & kTallDisplayBit));
  if (line < displayedLines) vdpRenderLine(console, line);
}

void runEvent(Console& console, uint32_t cycle) {
  publishBeam(console, cycle);
  if (cycle == kVerticalInterruptCycle) {
    m68kRequestInterrupt(console, kVerticalInterruptLevel);
    z80RequestInterrupt(console.z80, kZ80InterruptRequest);
  } else {
    lineEvent(console, cycle / kCoreCyclesPerLine);
  }
}

// A program that waits, for an interrupt or for the next frame, spins in a short loop. When one
// pass of it, from the jump back to its start to the next, leaves the whole CPU state as it was
// and made no bus access beyond reading ROM and work RAM, the next pass starts from the same
// state and reads the same memory, so it does exactly the same, and so does every pass after it
// until something else happens: a position with an event, which may request an interrupt or
// change what the VDP renders. The passes before the next event are therefore skipped whole,
// their cycles added at once; the pass that crosses the event runs, and checks the loop again.
//
// With the sides on two threads the Z80 may write work RAM through its bank window at any moment
// of the frame, and the literal loop would see such a write in whichever pass follows it. Passes
// are skipped only after one during which none landed (see z80BankWriteCount): that pass read
// what a single moment of memory held, and the skipped passes are what the literal loop does when
// the Z80's next write lands only after them, which the threads' free timing allows.
class IdleLoop {
 public:
  // Called when the CPU has just jumped backwards, at `cycle`, with no event before `limit`: the
  // cycles of the whole passes that can be skipped from here.
  uint32_t SkippableCycles(const Console& console, uint32_t cycle, uint32_t limit) {
    const M68kState& cpu = console.m68k;
    uint32_t skipped = 0;
    if (armed_ && cpu == start_ && busM68kEffects(console) == effects_ && z80BankWriteCount(console) == z80Writes_) {
      const uint32_t pass = cycle - startCycle_;
      // The frame's last instruction may have run past the limit.
      if (cycle < limit) skipped = (limit - cycle) / pass * pass;
    } else {
      start_ = cpu;
      effects_ = busM68kEffects(console);
      z80Writes_ = z80BankWriteCount(console);
    }
    // An odd count: a write was under way as the pass began.
    armed_ = z80Writes_ % 2 == 0;
    startCycle_ = cycle + skipped;
    return skipped;
  }

 private:
  bool armed_ = false;
  M68kState start_{};
  uint32_t startCycle_ = 0;
  uint32_t effects_ = 0;
  uint32_t z80Writes_ = 0;
};

// A watched frame tells its watch of every step and skips no idle pass: the passes a skip leaves
// out are exactly what running them does, so the results are the same either way.
template <bool kWatched>
void runFrame(Console& console) {
  vdpClearSpriteLine(console);
  IdleLoop idle;
  uint32_t event = nextEvent(0);
  for (uint32_t cycle = 0; cycle < kCoreCyclesPerFrame;) {
    const uint32_t pc = console.m68k.pc;
    if constexpr (kWatched) console.watch->beforeStep(console.watch->context, console, cycle);
    const uint32_t next = cycle + m68kStep(console);
    if constexpr (kWatched) console.watch->afterStep(console.watch->context, console, cycle, next - cycle);
    if (next == cycle) continue;
    // The last instruction of a frame may run past its end; its positions are handled as usual.
    for (; event < next; event = nextEvent(event + 1)) runEvent(console, event);
    cycle = next;
    if (!kWatched && console.m68k.pc < pc) {
      cycle += idle.SkippableCycles(console, cycle, std::min(event, kCoreCyclesPerFrame));
    }
    publishBeam(console, cycle - 1);
  }
}

}  // namespace

void emulateM68kFrame(Console& console) {
  if (console.watch != nullptr) {
    runFrame<true>(console);
  } else {
    runFrame<false>(console);
  }
}
