#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "vyr/input/input_codes.h"

union SDL_Event;

namespace vyr::input {

// The keyboard as polled state: which keys are down now and were down at the previous update.
// A key pressed and released again between two updates (a tap shorter than a frame, which a
// slow or busy machine makes common) still counts as down at the next update, and as up at the
// one after: no press the system reported is lost.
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

  // Starts watching the key presses the system reports.
  Keyboard();
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // Once per main-loop iteration, after the window's messages: reads the system's key state, or
  // all keys up while none of the program's windows has the keyboard focus.
  void Update();
  // The same from a key state indexed by SDL scancode (SDL_NUM_SCANCODES bytes, nonzero = down),
  // with the presses reported since the last update.
  void Update(const uint8_t* scancodeState);

  // A key code of 62 or more (or below 0) is fatal.
  bool KeyDown(int32_t key) const;
  bool KeyPressedThisFrame(int32_t key) const;
  bool KeyDown(Key key) const { return KeyDown(Code(key)); }
  bool KeyPressedThisFrame(Key key) const { return KeyPressedThisFrame(Code(key)); }

  // The keyboard does not own its listeners.
  void AddKeyListener(KeyListener* listener) { listeners_.push_back(listener); }

 private:
  static int WatchPresses(void* self, ::SDL_Event* event);

  std::array<uint8_t, kKeyCount> current_{};
  std::array<uint8_t, kKeyCount> previous_{};
  // Keys the system reported pressed since the last update, whether still held or not.
  std::bitset<kKeyCount> pressesSeen_;
  std::vector<KeyListener*> listeners_;
};

}  // namespace vyr::input
