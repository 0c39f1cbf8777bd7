#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "vyr/input/input_codes.h"

namespace vyr::input {

// The keyboard as polled state: which keys are down now and were down at the previous update.
class Keyboard {
 public:
  // Told of every change a key makes between two updates.
  class KeyListener {
   public:
    virtual void KeyPressed(int32_t key) = 0;
    virtual void KeyReleased(int32_t key) = 0;

   protected:
    ~KeyListener() = default;
  };

  // Once per main-loop iteration, after the window's messages: reads the system's key state, or
  // all keys up while none of the program's windows has the keyboard focus.
  void Update();
  // The same from a key state indexed by SDL scancode (SDL_NUM_SCANCODES bytes, nonzero = down).
  void Update(const uint8_t* scancodeState);

  // A key code of 62 or more (or below 0) is fatal.
  bool KeyDown(int32_t key) const;
  bool KeyPressedThisFrame(int32_t key) const;
  bool KeyDown(Key key) const { return KeyDown(Code(key)); }
  bool KeyPressedThisFrame(Key key) const { return KeyPressedThisFrame(Code(key)); }

  // The keyboard does not own its listeners.
  void AddKeyListener(KeyListener* listener) { listeners_.push_back(listener); }

 private:
  std::array<uint8_t, kKeyCount> current_{};
  std::array<uint8_t, kKeyCount> previous_{};
  std::vector<KeyListener*> listeners_;
};

}  // namespace vyr::input
