#pragma once

#include <cstdint>

// The console pad's eight buttons, in the order the control maps keep them, and the controller
// state bits each one sets (busSetControllerState): a direction or button shows on the lines
// read with TH high (high byte), with TH low (low byte), or both.
enum class PadButton : uint8_t { Up, Down, Left, Right, A, B, C, Start };

inline constexpr uint32_t kPadButtonCount = 8;

inline constexpr uint16_t kPadButtonBits[kPadButtonCount] = {
    0x0101,  // Up
    0x0202,  // Down
    0x0400,  // Left
    0x0800,  // Right
    0x0010,  // A
    0x1000,  // B
    0x2000,  // C
    0x0020,  // Start
};

constexpr uint16_t padButtonBits(PadButton button) { return kPadButtonBits[static_cast<uint8_t>(button)]; }
