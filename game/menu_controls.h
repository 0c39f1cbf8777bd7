#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/play_options.h"
#include "game/settings.h"
#include "vyr/gui/button.h"
#include "vyr/gui/combo_box.h"
#include "vyr/gui/gui.h"
#include "vyr/gui/window.h"

// A pause submenu that maps the console pad's eight buttons, one list each, to the entries of one
// of the settings' maps. A choice is written into the map at once (the game reads it from the
// next frame) and saved when the pause menu closes. One key or button may stand for several pad
// buttons. Below the pad's buttons come the program's own actions (the saved states' quick keys,
// rewind), each with a list of the same items.
class MenuControls : public vyr::gui::Window {
 public:
  struct Action {
    const char* label;
    int32_t* code;  // the options' entry
  };

  // The items, in code order, are the names of the codes the map holds.
  MenuControls(std::string title, vyr::gui::GUI* gui, Settings::ButtonMap* map, std::span<const char* const> names,
               std::vector<Action> actions = {});

  // Every time the pause menu opens: each list shows its map entry, nothing called back.
  void Refresh();

  const std::array<vyr::gui::ComboBox, Settings::kPadButtonCount>& GetPadButtonBoxes() const { return boxes_; }
  const vyr::gui::ComboBox& GetActionBox(size_t index) const { return *actionBoxes_.at(index); }

 private:
  vyr::gui::GUI* gui_;
  Settings::ButtonMap* map_;
  std::array<vyr::gui::ComboBox, Settings::kPadButtonCount> boxes_;
  std::vector<Action> actions_;
  std::vector<std::unique_ptr<vyr::gui::ComboBox>> actionBoxes_;
  vyr::gui::Button back_;
};

// Keyboard keys for the pad buttons ("Keyboard"), and with the options the keys that save and
// load a state and rewind.
class MenuKeyboard : public MenuControls {
 public:
  MenuKeyboard(vyr::gui::GUI* gui, Settings* settings, PlayOptions* options = nullptr);
};

// Gamepad buttons for the pad buttons ("Gamepad"), and with the options the one that rewinds.
class MenuGamepad : public MenuControls {
 public:
  MenuGamepad(vyr::gui::GUI* gui, Settings* settings, PlayOptions* options = nullptr);
};
