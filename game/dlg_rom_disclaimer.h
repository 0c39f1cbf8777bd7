#pragma once

#include "vyr/gui/button.h"
#include "vyr/gui/dialog_box.h"
#include "vyr/gui/text_box.h"

// The terms under which the player may take a copy of the game's cartridge image: "Decline" or
// "Agree" records the choice and closes the dialog; its owner reads the choice in the close
// callback.
class DlgROMDisclaimer : public vyr::gui::DialogBox {
 public:
  static const char* const kText;

  explicit DlgROMDisclaimer(CloseRequested close);

  bool HasAgreed() const { return agreed_; }

 private:
  vyr::gui::TextBox text_;
  vyr::gui::Button decline_;
  vyr::gui::Button agree_;
  bool agreed_ = false;
};
