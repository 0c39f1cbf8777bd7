/*
 * Builds the "Rewind and Lag" submenu: a check box and a list write straight into the options, and
 * "Back" pops the window. Refresh copies the options back into both widgets.
 */
#include "game/menu_play_options.h"

#include "game/menu_style.h"

namespace {

// The run-ahead frames, by item.
constexpr const char* kLagItems[PlayOptions::kMaxRunAhead + 1] = {"off", "1 frame", "2 frames"};

}  // namespace

MenuPlayOptions::MenuPlayOptions(vyr::gui::GUI* gui, PlayOptions* options)
    : Window("Rewind and Lag", {0, 0}, {0, 0}),
      gui_(gui),
      options_(options),
      rewind_("Rewind", [this](vyr::gui::CheckBox&, bool checked) { options_->rewind = checked; }),
      lag_("Input lag reduction",
           [this](vyr::gui::ComboBox&, const vyr::gui::ComboBox::Item& item) { options_->runAhead = item.value; }),
      back_("Back", [this](vyr::gui::Button&) { gui_->PopWindow(); }) {
  SetMenuWindowStyle(*this, kSubmenuAlpha);
  // Each item's value is its frame count, so the item chosen is the options' run-ahead as it
  // stands.
  for (int32_t frames = 0; frames <= PlayOptions::kMaxRunAhead; ++frames) lag_.AddItem({kLagItems[frames], frames});
  back_.SetSize(kMenuButtonWidth, 0);
  AddWidget(&rewind_);
  AddWidget(&lag_);
  AddWidget(&back_);
  Refresh();
}

// A run-ahead outside 0 to kMaxRunAhead matches no item.
void MenuPlayOptions::Refresh() {
  rewind_.SetChecked(options_->rewind);
  lag_.SetSelection(options_->runAhead);
}
