/*
 * Shows the cartridge image's terms with Decline and Agree buttons on one line. Either button
 * first records the choice in agreed_ and then closes the dialog, so the close callback given to
 * the constructor reads the answer through HasAgreed. If the dialog closes without either button,
 * the answer stays false.
 */
#include "game/dlg_rom_disclaimer.h"

namespace {

// The buttons share one width; the height of 0 is left to the GUI library.
constexpr int32_t kButtonWidth = 120;

}  // namespace

const char* const DlgROMDisclaimer::kText =
    "DISCLAIMER\n"
    "\n"
    "The Farrowdell Mega Drive ROM file and everything in it are protected by national and\n"
    "international copyright law. Copying, reproducing, distributing or modifying the file, in\n"
    "whole or in part, needs the express permission of the Farrowdell Team.\n"
    "\n"
    "The ROM file comes with your purchase of Farrowdell and is covered by its refund policy:\n"
    "if your purchase is refunded, you must stop using the file and delete every copy of it.\n"
    "\n"
    "Farrowdell for the Mega Drive is an unofficial release. It is not licensed, published or\n"
    "endorsed by Sega. Sega and Mega Drive are trademarks of Sega.\n"
    "\n"
    "Choose \"Agree\" to accept these terms and pick a folder for the copy.";

DlgROMDisclaimer::DlgROMDisclaimer(CloseRequested close)
    : DialogBox("Mega Drive ROM", std::move(close)),
      text_(kText),
      decline_("Decline",
               [this](vyr::gui::Button&) {
                 // The choice is set before Close so that the close callback already sees it.
                 agreed_ = false;
                 Close();
               }),
      agree_("Agree", [this](vyr::gui::Button&) {
        agreed_ = true;
        Close();
      }) {
  decline_.SetSize(kButtonWidth, 0);
  agree_.SetSize(kButtonWidth, 0);
  // This puts Agree on Decline's line instead of below it.
  agree_.SetSameLine(true);
  AddWidget(&text_);
  AddWidget(&decline_);
  AddWidget(&agree_);
}
