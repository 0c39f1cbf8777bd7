#pragma once

#include "game/play_options.h"
#include "vyr/gui/button.h"
#include "vyr/gui/check_box.h"
#include "vyr/gui/combo_box.h"
#include "vyr/gui/gui.h"
#include "vyr/gui/window.h"

// The pause submenu "Rewind and Lag": rewind on or off, and the input lag reduction (run-ahead)
// of none, one or two frames. A choice is written into the options at once (the game follows it
// from its next frame) and saved, with the settings, when the pause menu closes.
class MenuPlayOptions : public vyr::gui::Window {
 public:
  MenuPlayOptions(vyr::gui::GUI* gui, PlayOptions* options);

  // Every time the pause menu opens: the widgets show the options, nothing called back.
  void Refresh();

  const vyr::gui::CheckBox& GetRewindBox() const { return rewind_; }
  const vyr::gui::ComboBox& GetLagBox() const { return lag_; }

 private:
  vyr::gui::GUI* gui_;
  PlayOptions* options_;
  vyr::gui::CheckBox rewind_;
  vyr::gui::ComboBox lag_;
  vyr::gui::Button back_;
};
