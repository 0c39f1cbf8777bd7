/*
 * Tests for Keyboard. Each test builds a snapshot of SDL's per-scancode key state with Holding,
 * passes it to Update, and then reads KeyDown and KeyPressedThisFrame; one test also pushes SDL
 * key events so that taps made between updates are counted. Listeners added with AddKeyListener
 * are notified of presses and releases during Update. Out-of-range key queries end the process, so
 * they are run in a child process and judged by its status and output.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"
#include "vyr/input/keyboard.h"

namespace {

using vyr::input::Key;
using vyr::input::Keyboard;

using KeyState = std::array<uint8_t, SDL_NUM_SCANCODES>;

// Builds the array Update reads, one byte per scancode: all zero except 1 at each listed scancode.
// An empty list means no key is held.
KeyState Holding(std::initializer_list<SDL_Scancode> scancodes) {
  KeyState state{};
  for (SDL_Scancode scancode : scancodes) state[scancode] = 1;
  return state;
}

TEST(Keyboard, KeyHeldOverTwoUpdatesIsPressedOnlyInTheFirst) {
  Keyboard keyboard;
  const KeyState held = Holding({SDL_SCANCODE_RIGHT});
  keyboard.Update(held.data());
  EXPECT_TRUE(keyboard.KeyDown(Key::RIGHT));
  EXPECT_TRUE(keyboard.KeyPressedThisFrame(Key::RIGHT));
  keyboard.Update(held.data());
  EXPECT_TRUE(keyboard.KeyDown(Key::RIGHT));
  EXPECT_FALSE(keyboard.KeyPressedThisFrame(Key::RIGHT));
  keyboard.Update(Holding({}).data());
  EXPECT_FALSE(keyboard.KeyDown(Key::RIGHT));
}

// Each key reads a scancode of its own, and the ones easily mixed up read the right one.
TEST(Keyboard, EveryKeyReadsItsOwnScancode) {
  // Collects every key seen down across all scancodes. The check below requires all kKeyCount keys
  // to appear, so every key has a scancode, and down ≤ 1 means no scancode feeds two keys.
  std::set<int32_t> seen;
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    // A fresh Keyboard for each scancode, so no state is carried over from the previous scancode.
    Keyboard keyboard;
    const KeyState state = Holding({static_cast<SDL_Scancode>(scancode)});
    keyboard.Update(state.data());
    int down = 0;
    for (int32_t key = 0; key < vyr::input::kKeyCount; ++key) {
      if (keyboard.KeyDown(key)) {
        ++down;
        seen.insert(key);
      }
    }
    EXPECT_LE(down, 1) << "scancode " << scancode;
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(vyr::input::kKeyCount));

  const std::pair<SDL_Scancode, Key> spots[] = {
      {SDL_SCANCODE_1, Key::N1},         {SDL_SCANCODE_0, Key::N0},           {SDL_SCANCODE_BACKSPACE, Key::BACKSPACE},
      {SDL_SCANCODE_DELETE, Key::DELETE}, {SDL_SCANCODE_PAGEUP, Key::PAGEUP}, {SDL_SCANCODE_PAGEDOWN, Key::PAGEDOWN},
      {SDL_SCANCODE_RETURN, Key::RETURN}, {SDL_SCANCODE_ESCAPE, Key::ESCAPE}, {SDL_SCANCODE_UP, Key::UP},
  };
  for (const auto& [scancode, key] : spots) {
    Keyboard keyboard;
    keyboard.Update(Holding({scancode}).data());
    EXPECT_TRUE(keyboard.KeyDown(key)) << SDL_GetScancodeName(scancode);
  }
}

TEST(Keyboard, ListenersHearEachPressAndRelease) {
  struct Recorder : Keyboard::KeyListener {
    void KeyPressed(int32_t key) override { events.push_back(key); }
    // Releases are stored as -1 - key to keep them distinct from presses; key 0 is recorded as -1.
    void KeyReleased(int32_t key) override { events.push_back(-1 - key); }
    std::vector<int32_t> events;
  } recorder;
  Keyboard keyboard;
  keyboard.AddKeyListener(&recorder);
  keyboard.Update(Holding({SDL_SCANCODE_A, SDL_SCANCODE_S}).data());
  keyboard.Update(Holding({SDL_SCANCODE_S}).data());
  keyboard.Update(Holding({SDL_SCANCODE_S}).data());
  // The first update presses A and S (expected as 0 and 18), the second releases A (-1), and the
  // third adds nothing because S is still held.
  EXPECT_EQ(recorder.events, (std::vector<int32_t>{0, 18, -1}));
}

// Pushes a synthetic key event onto SDL's queue; a nonzero repeat marks it as an auto-repeat.
void SendKey(SDL_EventType type, SDL_Scancode scancode, uint8_t repeat = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.scancode = scancode;
  event.key.repeat = repeat;
  SDL_PushEvent(&event);
}

// A key pressed and let go between two updates, as the system reported it: down at the next
// update (pressed then, for the menus and the pad alike), up at the one after. A key still held
// reads as held; a repeat of a held key is no new press; the keys the system reports only after
// an update count for the update after that.
TEST(Keyboard, AKeyTappedBetweenTwoUpdatesCountsForTheNextOne) {
  // SDL_PushEvent needs the events subsystem. It is quit only after the block, once the Keyboard
  // inside has been destroyed.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  {
    Keyboard keyboard;
    const KeyState nothing = Holding({});
    SendKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    SendKey(SDL_KEYUP, SDL_SCANCODE_RETURN);
    // A repeat with no earlier press; LEFT must not read as held from it.
    SendKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT, 1);
    SendKey(SDL_KEYDOWN, SDL_SCANCODE_F13);
    keyboard.Update(nothing.data());
    EXPECT_TRUE(keyboard.KeyDown(Key::RETURN));
    EXPECT_TRUE(keyboard.KeyPressedThisFrame(Key::RETURN));
    EXPECT_FALSE(keyboard.KeyDown(Key::LEFT));
    keyboard.Update(nothing.data());
    EXPECT_FALSE(keyboard.KeyDown(Key::RETURN));

    SendKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    // SPACE is reported both by an event and by the state array, yet counts as pressed only in
    // this first update.
    keyboard.Update(Holding({SDL_SCANCODE_SPACE}).data());
    keyboard.Update(Holding({SDL_SCANCODE_SPACE}).data());
    EXPECT_TRUE(keyboard.KeyDown(Key::SPACE));
    EXPECT_FALSE(keyboard.KeyPressedThisFrame(Key::SPACE));
    keyboard.Update(nothing.data());
    EXPECT_FALSE(keyboard.KeyDown(Key::SPACE));
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(Keyboard, KeyCodesBeyondTheKeysAreFatal) {
  const std::pair<const char*, bool (Keyboard::*)(int32_t) const> queries[] = {
      {"Keyboard::KeyDown() - Key out of range\n", &Keyboard::KeyDown},
      {"Keyboard::KeyPressedThisFrame() - Key out of range\n", &Keyboard::KeyPressedThisFrame},
  };
  for (const auto& [message, query] : queries) {
    // 62 lies beyond the keys. The query ends the process, so it runs in a child, whose output
    // must match the message exactly.
    const test_support::ChildResult child = test_support::RunInChild([query] { (Keyboard().*query)(62); });
    EXPECT_TRUE(test_support::EndedInFailure(child.status));
    EXPECT_EQ(child.output, message);
  }
}

}  // namespace
