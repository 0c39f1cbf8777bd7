#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "game/settings.h"
#include "vyr/gui/button.h"
#include "vyr/gui/combo_box.h"
#include "vyr/gui/gui.h"
#include "vyr/gui/window.h"

// A pause submenu that maps the console pad's eight buttons, one list each, to the entries of one
// of the settings' maps. A choice is written into the map at once (the game reads it from the
// next frame) and saved when the pause menu closes. One key or button may stand for several pad
// buttons.
class MenuControls : public vyr::gui::Window {
 public:
  // The items, in code order, are the names of the codes the map holds.
  MenuControls(std::string title, vyr::gui::GUI* gui, Settings::ButtonMap* map, std::span<const char* const> names);

  // Every time the pause menu opens: each list shows its map entry, nothing called back.
  void Refresh();

  const std::array<vyr::gui::ComboBox, Settings::kPadButtonCount>& GetPadButtonBoxes() const { return boxes_; }

 private:
  vyr::gui::GUI* gui_;
  Settings::ButtonMap* map_;
  std::array<vyr::gui::ComboBox, Settings::kPadButtonCount> boxes_;
  vyr::gui::Button back_;
};

// Keyboard keys for the pad buttons ("Keyboard").
class MenuKeyboard : public MenuControls {
 public:
  MenuKeyboard(vyr::gui::GUI* gui, Settings* settings);
};

// Gamepad buttons for the pad buttons ("Gamepad").
class MenuGamepad : public MenuControls {
 public:
  MenuGamepad(vyr::gui::GUI* gui, Settings* settings);
};
