#pragma once

#include <cstddef>
#include <cstdint>

// How far back the program's rewind goes: 30 seconds of frames, in memory enough for them at
// the game's busiest (see rewind-measure for what a second costs).
inline constexpr uint32_t kRewindFrames = 30 * 60;
inline constexpr size_t kRewindRingBytes = 16 << 20;
