#pragma once

#include <memory>

#include "game/dlg_rom_disclaimer.h"
#include "game/menu_controls.h"
#include "game/menu_manual.h"
#include "game/menu_play_options.h"
#include "game/menu_video.h"
#include "game/settings.h"
#include "vyr/gui/button.h"
#include "vyr/gui/font.h"
#include "vyr/gui/gui.h"
#include "vyr/gui/message_box.h"
#include "vyr/gui/window.h"
#include "vyr/io/file_system.h"
#include "vyr/render/window.h"

// The pause menu's window, "Settings": the way to the game manual, the copy of the cartridge
// image, and the video, keyboard and gamepad submenus, each of which covers it until its "Back";
// given the options, the control menus list the program's own keys too, and "Rewind and Lag"
// follows. The pause state adds its buttons below.
class MenuSettings : public vyr::gui::Window {
 public:
  MenuSettings(vyr::gui::GUI* gui, vyr::io::FileSystem* fileSystem, Settings* settings, vyr::render::Window* window,
               vyr::gui::Font* font, PlayOptions* options = nullptr);
  ~MenuSettings() override;

  // The submenus, from the settings and the options: manual, video, keyboard, gamepad, rewind.
  void Refresh();

  // The copy of the cartridge image: the terms, a folder, the copy, the outcome.
  void StartRomExport();

 private:
  void DisclaimerClosed();
  void FolderPicked(const vyr::gui::PickedFolder& picked);
  void ShowExportResult(bool copied, const std::string& reason);

  vyr::gui::GUI* gui_;
  vyr::io::FileSystem* fileSystem_;
  vyr::render::Window* window_;
  MenuManual manual_;
  MenuVideo video_;
  MenuKeyboard keyboard_;
  MenuGamepad gamepad_;
  std::unique_ptr<MenuPlayOptions> playOptions_;
  vyr::gui::Button viewManual_;
  vyr::gui::Button downloadRom_;
  vyr::gui::Button videoButton_;
  vyr::gui::Button keyboardButton_;
  vyr::gui::Button gamepadButton_;
  vyr::gui::Button playOptionsButton_;
  // Each shown until it has closed, then handed to the GUI to delete.
  std::unique_ptr<DlgROMDisclaimer> disclaimer_;
  std::unique_ptr<vyr::gui::MessageBox> exportResult_;
};
