#include "console/line_loop.h"

#include "console/m68k/m68k.h"
#include "console/vdp/vdp.h"
#include "console/z80/z80.h"

// An instruction's cost is spent before its events: every position its cycles cover is handled
// after the instruction, with the CPU state it left, so an interrupt requested there is taken at
// the start of the next step. Only two kinds of position do anything (the line event and the
// vertical interrupt), so the loop jumps from one to the next instead of visiting every cycle.

namespace {

constexpr uint32_t kHorizontalInterruptRegister = 10;
constexpr uint32_t kModeRegister = 1;
constexpr uint32_t kTallDisplayBit = 0x08;
constexpr int8_t kZ80InterruptRequest = 0;

void publishBeam(uint32_t cycle) { vdpSetBeam(cycle / kCoreCyclesPerLine, cycle % kCoreCyclesPerLine); }

// The first event at or after the cycle.
uint32_t nextEvent(uint32_t cycle) {
  uint32_t lineEvent = cycle / kCoreCyclesPerLine * kCoreCyclesPerLine + kLineEventPosition;
  if (lineEvent < cycle) lineEvent += kCoreCyclesPerLine;
  if (cycle <= kVerticalInterruptCycle && kVerticalInterruptCycle < lineEvent) return kVerticalInterruptCycle;
  return lineEvent;
}

// Registers are read as the event happens, so the game's interrupt code changes the next line.
void lineEvent(LineLoop& loop, uint32_t line) {
  if (line <= kLastCountedLine) {
    if (--loop.hintCounter == -1) {
      loop.hintCounter = vdpRegister(kHorizontalInterruptRegister);
      m68kRequestInterrupt(kHorizontalInterruptLevel);
    }
  } else {
    loop.hintCounter = vdpRegister(kHorizontalInterruptRegister);
  }
  // 224 displayed lines, or 240 in the tall mode.
  const uint32_t displayedLines = 2 * (0x70 | (vdpRegister(kModeRegister) & kTallDisplayBit));
  if (line < displayedLines) vdpRenderLine(line);
}

void runEvent(LineLoop& loop, uint32_t cycle) {
  publishBeam(cycle);
  if (cycle == kVerticalInterruptCycle) {
    m68kRequestInterrupt(kVerticalInterruptLevel);
    z80RequestInterrupt(kZ80InterruptRequest);
  } else {
    lineEvent(loop, cycle / kCoreCyclesPerLine);
  }
}

}  // namespace

void emulateM68kFrame(LineLoop& loop) {
  vdpClearSpriteLine();
  uint32_t event = nextEvent(0);
  for (uint32_t cycle = 0; cycle < kCoreCyclesPerFrame;) {
    const uint32_t next = cycle + m68kStep();
    if (next == cycle) continue;
    // The last instruction of a frame may run past its end; its positions are handled as usual.
    for (; event < next; event = nextEvent(event + 1)) runEvent(loop, event);
    publishBeam(next - 1);
    cycle = next;
  }
}
