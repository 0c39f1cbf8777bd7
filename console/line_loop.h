#pragma once

#include <cstdint>

struct Console;

// The 68000 side of a frame, in the core's own cycles: 262.5 lines of 487 core cycles.
inline constexpr uint32_t kCoreCyclesPerFrame = 127840;
inline constexpr uint32_t kCoreCyclesPerLine = 487;
// Where in every line the horizontal interrupt counter runs and the line is drawn.
inline constexpr uint32_t kLineEventPosition = 365;
// Lines up to this one count down to the horizontal interrupt; later ones reload the counter.
inline constexpr uint32_t kLastCountedLine = 224;
// The vertical interrupt (68000 level 6 and the Z80's interrupt) comes early in this line.
inline constexpr uint32_t kVerticalInterruptLine = 225;
inline constexpr uint32_t kVerticalInterruptPosition = 8;
inline constexpr uint32_t kVerticalInterruptCycle =
    kVerticalInterruptLine * kCoreCyclesPerLine + kVerticalInterruptPosition;

inline constexpr int32_t kHorizontalInterruptLevel = 4;
inline constexpr int32_t kVerticalInterruptLevel = 6;

// What a 68000 frame carries over to the next one.
struct LineLoop {
  int32_t hintCounter = 255;  // lines left to the next horizontal interrupt

  bool operator==(const LineLoop&) const = default;
};

// Emulates one frame of the 68000 side: instructions for 127,840 core cycles and, at their
// places in the lines, the horizontal interrupt counter, the rendering of the displayed lines
// and the vertical interrupt. The beam position goes to the VDP after every instruction, so the
// status word's blanking bits and the HV counter follow it. Runs on the thread that runs the
// 68000 side.
void emulateM68kFrame(Console& console);
