// The pause menu's windows of saved states, rewind and input lag, worked with the keyboard on a
// GUI of their own: the program's keys in the control menus, the options, the slots.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <ctime>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/menu_controls.h"
#include "game/menu_play_options.h"
#include "game/menu_states.h"
#include "tests/gui/gui_fixture.h"
#include "tests/io/test_files.h"

namespace {

using gui_test::GuiFrames;
using vyr::input::GamepadButton;
using vyr::input::Key;

void PressTimes(GuiFrames& frames, SDL_Scancode key, int times) {
  for (int i = 0; i < times; ++i) frames.Press(key);
}

// Below the pad's eight lists: "Save State", "Load State", "Rewind" on the keyboard, "Rewind" on
// the gamepad; a choice goes into the options at once.
TEST(ControlMenus, TheProgramsKeysFollowThePadsAndAreRemapped) {
  GuiFrames frames;
  Settings settings;
  PlayOptions options;
  MenuKeyboard keyboard(&frames.gui, &settings, &options);
  MenuGamepad gamepad(&frames.gui, &settings, &options);
  EXPECT_EQ(keyboard.GetActionBox(0).GetSelection(), PlayOptions::Code(Key::F5));
  EXPECT_EQ(keyboard.GetActionBox(2).GetSelection(), PlayOptions::Code(Key::BACKSPACE));
  EXPECT_EQ(gamepad.GetActionBox(0).GetSelection(), PlayOptions::Code(GamepadButton::LeftShoulder));

  frames.gui.PushWindow(&keyboard);
  frames.Settle();
  PressTimes(frames, SDL_SCANCODE_DOWN, 9);  // "Load State": F9, then F10
  frames.Press(SDL_SCANCODE_RETURN);
  frames.Press(SDL_SCANCODE_DOWN);
  frames.Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(options.loadStateKey, PlayOptions::Code(Key::F10));
  EXPECT_EQ(options.saveStateKey, PlayOptions::Code(Key::F5));
  EXPECT_EQ(settings.keyboardMap, Settings::kDefaultKeyboardMap);

  frames.gui.PushWindow(&gamepad);
  frames.Settle();
  PressTimes(frames, SDL_SCANCODE_DOWN, 8);  // "Rewind": Left Shoulder, then Right Shoulder
  frames.Press(SDL_SCANCODE_RETURN);
  frames.Press(SDL_SCANCODE_DOWN);
  frames.Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(options.rewindButton, PlayOptions::Code(GamepadButton::RightShoulder));

  options.rewindKey = PlayOptions::Code(Key::TAB);
  keyboard.Refresh();
  EXPECT_EQ(keyboard.GetActionBox(2).GetSelection(), PlayOptions::Code(Key::TAB));
}

TEST(PlayOptionsMenu, RewindAndLagReductionAreChosenAtOnce) {
  GuiFrames frames;
  PlayOptions options;
  MenuPlayOptions menu(&frames.gui, &options);
  EXPECT_TRUE(menu.GetRewindBox().IsChecked());
  EXPECT_EQ(menu.GetLagBox().GetSelection(), 0);
  frames.gui.PushWindow(&menu);
  frames.Settle();
  frames.Press(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(options.rewind);
  frames.Press(SDL_SCANCODE_DOWN);
  frames.Press(SDL_SCANCODE_RETURN);
  PressTimes(frames, SDL_SCANCODE_DOWN, 2);
  frames.Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(options.runAhead, 2);
  EXPECT_EQ(menu.GetLagBox().GetItems()[2].text, "2 frames");
  options.runAhead = 1;
  menu.Refresh();
  EXPECT_EQ(menu.GetLagBox().GetSelection(), 1);
}

// Each slot names its moment and date, or says it is empty or cannot be read; pressing one runs
// the action on it, and a refusal is a message box with the action's sentence.
TEST(StateSlotsMenu, ShowsEachSlotAndSaysWhatWentWrong) {
  GuiFrames frames;
  test_files::TempFolder folder;
  const StateSlots slots(folder.Path().string());
  SavedState state;
  state.scene = kSceneLevel;
  state.level = 2;
  state.savedAt = 1800000000;
  state.pictureWidth = 160;
  state.pictureLines = 112;
  state.picture.assign(160 * 112, 0x336699);
  state.snapshot = {1, 2, 3};
  std::string error;
  ASSERT_TRUE(slots.Write(0, state, error)) << error;
  test_files::WriteFileBytes(slots.GetPath(2), {'n', 'o'});

  setenv("TZ", "UTC", 1);  // the date is the player's local one
  tzset();
  std::vector<int32_t> asked;
  MenuStates menu("Load State", &frames.gui, [&](int32_t slot, std::string& why) {
    asked.push_back(slot);
    why = "The state in slot " + std::to_string(slot + 1) + " could not be loaded.";
    return false;
  });
  menu.Refresh(slots);
  EXPECT_TRUE(menu.GetSlotLabel(0).starts_with("Slot 1\nGlowworm Glade\n2027-01-15 08:00##")) << menu.GetSlotLabel(0);
  EXPECT_TRUE(menu.GetSlotLabel(1).starts_with("Slot 2\nempty##")) << menu.GetSlotLabel(1);
  EXPECT_TRUE(menu.GetSlotLabel(2).starts_with("Slot 3\ncannot be read##")) << menu.GetSlotLabel(2);

  frames.gui.PushWindow(&menu);
  frames.Settle();
  frames.Press(SDL_SCANCODE_DOWN);
  frames.Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(asked, std::vector<int32_t>{1});
  ASSERT_EQ(frames.gui.GetWindows().size(), 1u);
  EXPECT_EQ(frames.gui.GetWindows().front()->GetTitle(), "Saved States");
  frames.Settle();
  frames.Press(SDL_SCANCODE_RETURN);  // Ok
  EXPECT_TRUE(frames.gui.GetWindows().empty());
  EXPECT_EQ(asked, std::vector<int32_t>{1}) << "the Ok closes the box, and asks nothing more";
}

}  // namespace
