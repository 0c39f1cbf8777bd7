#include "game/menu_controls.h"

#include <algorithm>

#include "game/menu_style.h"
#include "vyr/input/input_codes.h"

namespace {

// The pad's buttons in map order, as the lists are labelled.
constexpr const char* kPadButtonLabels[Settings::kPadButtonCount] = {"Up", "Down", "Left", "Right",
                                                                     "A",  "B",    "C",    "Start"};

// The program's own actions, listed when the menus are given the options.
std::vector<MenuControls::Action> KeyboardActions(PlayOptions* options) {
  if (options == nullptr) return {};
  return {{"Save State", &options->saveStateKey},
          {"Load State", &options->loadStateKey},
          {"Rewind", &options->rewindKey}};
}

std::vector<MenuControls::Action> GamepadActions(PlayOptions* options) {
  if (options == nullptr) return {};
  return {{"Rewind", &options->rewindButton}};
}

}  // namespace

// Each list finds its pad button by the identity of the list that called back.
MenuControls::MenuControls(std::string title, vyr::gui::GUI* gui, Settings::ButtonMap* map,
                           std::span<const char* const> names, std::vector<Action> actions)
    : Window(std::move(title), {0, 0}, {0, 0}),
      gui_(gui),
      map_(map),
      boxes_{vyr::gui::ComboBox(kPadButtonLabels[0]), vyr::gui::ComboBox(kPadButtonLabels[1]),
             vyr::gui::ComboBox(kPadButtonLabels[2]), vyr::gui::ComboBox(kPadButtonLabels[3]),
             vyr::gui::ComboBox(kPadButtonLabels[4]), vyr::gui::ComboBox(kPadButtonLabels[5]),
             vyr::gui::ComboBox(kPadButtonLabels[6]), vyr::gui::ComboBox(kPadButtonLabels[7])},
      actions_(std::move(actions)),
      back_("Back", [this](vyr::gui::Button&) { gui_->PopWindow(); }) {
  SetMenuWindowStyle(*this, kSubmenuAlpha);
  const auto chosen = [this](vyr::gui::ComboBox& box, const vyr::gui::ComboBox::Item& item) {
    const auto found =
        std::find_if(boxes_.begin(), boxes_.end(), [&](const vyr::gui::ComboBox& each) { return each.Equals(box); });
    (*map_)[static_cast<size_t>(found - boxes_.begin())] = item.value;
  };
  for (vyr::gui::ComboBox& box : boxes_) {
    for (size_t code = 0; code < names.size(); ++code) box.AddItem({names[code], static_cast<int32_t>(code)});
    box.SetChanged(chosen);
    AddWidget(&box);
  }
  for (const Action& action : actions_) {
    actionBoxes_.push_back(std::make_unique<vyr::gui::ComboBox>(action.label));
    vyr::gui::ComboBox& box = *actionBoxes_.back();
    for (size_t code = 0; code < names.size(); ++code) box.AddItem({names[code], static_cast<int32_t>(code)});
    int32_t* entry = action.code;
    box.SetChanged([entry](vyr::gui::ComboBox&, const vyr::gui::ComboBox::Item& item) { *entry = item.value; });
    AddWidget(&box);
  }
  back_.SetSize(kMenuButtonWidth, 0);
  AddWidget(&back_);
  Refresh();
}

// The settings' maps hold only codes that name a key or button (settings.dat's loading replaces
// any other), so every entry selects an item.
// So do the options' (options.dat's loading replaces any other).
void MenuControls::Refresh() {
  for (size_t i = 0; i < boxes_.size(); ++i) boxes_[i].SetSelection((*map_)[i]);
  for (size_t i = 0; i < actions_.size(); ++i) actionBoxes_[i]->SetSelection(*actions_[i].code);
}

MenuKeyboard::MenuKeyboard(vyr::gui::GUI* gui, Settings* settings, PlayOptions* options)
    : MenuControls("Keyboard", gui, &settings->keyboardMap, vyr::input::kKeyNames, KeyboardActions(options)) {}

MenuGamepad::MenuGamepad(vyr::gui::GUI* gui, Settings* settings, PlayOptions* options)
    : MenuControls("Gamepad", gui, &settings->gamepadMap, vyr::input::kGamepadButtonNames, GamepadActions(options)) {}
