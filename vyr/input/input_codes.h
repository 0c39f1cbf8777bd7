#pragma once

#include <cstdint>

namespace vyr::input {

// Keyboard keys. The codes are stored in settings.dat, so their order never changes.
enum class Key : int32_t {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  N1, N2, N3, N4, N5, N6, N7, N8, N9, N0,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  RETURN, ESCAPE, BACKSPACE, TAB, SPACE, HOME, PAGEUP, DELETE, END, PAGEDOWN,
  RIGHT, LEFT, DOWN, UP,
};
inline constexpr int32_t kKeyCount = 62;

// Gamepad buttons. The codes are stored in settings.dat, so their order never changes.
enum class GamepadButton : int32_t {
  DPadUp, DPadDown, DPadLeft, DPadRight,
  A, B, X, Y,
  Start, Back,
  LeftShoulder, RightShoulder,
  LeftStickClick, RightStickClick,
};
inline constexpr int32_t kGamepadButtonCount = 14;

// The names the control menus show, in code order.
inline constexpr const char* kKeyNames[kKeyCount] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z",
    "N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8", "N9", "N0",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "RETURN", "ESCAPE", "BACKSPACE", "TAB", "SPACE", "HOME", "PAGEUP", "DELETE", "END", "PAGEDOWN",
    "RIGHT", "LEFT", "DOWN", "UP",
};
inline constexpr const char* kGamepadButtonNames[kGamepadButtonCount] = {
    "DPad Up", "DPad Down", "DPad Left", "DPad Right",
    "A", "B", "X", "Y",
    "Start", "Back",
    "Left Shoulder", "Right Shoulder",
    "Left Stick Click", "Right Stick Click",
};

// The stored code of a key or button.
constexpr int32_t Code(Key key) { return static_cast<int32_t>(key); }
constexpr int32_t Code(GamepadButton button) { return static_cast<int32_t>(button); }

static_assert(Code(Key::UP) == kKeyCount - 1);
static_assert(Code(GamepadButton::RightStickClick) == kGamepadButtonCount - 1);

}  // namespace vyr::input
