#include "game/menu_settings.h"

#include "game/menu_style.h"
#include "game/rom_export.h"

MenuSettings::MenuSettings(vyr::gui::GUI* gui, vyr::io::FileSystem* fileSystem, Settings* settings,
                           vyr::render::Window* window, vyr::gui::Font* font, PlayOptions* options)
    : Window("Settings", {0, 0}, {0, 0}),
      gui_(gui),
      fileSystem_(fileSystem),
      window_(window),
      manual_(gui, window),
      video_(gui, window, settings),
      keyboard_(gui, settings, options),
      gamepad_(gui, settings, options),
      playOptions_(options != nullptr ? std::make_unique<MenuPlayOptions>(gui, options) : nullptr),
      viewManual_("View Game Manual",
                  [this](vyr::gui::Button&) {
                    manual_.Open();
                    gui_->PushWindow(&manual_);
                  }),
      downloadRom_("Download Mega Drive ROM", [this](vyr::gui::Button&) { StartRomExport(); }),
      videoButton_("Video", [this](vyr::gui::Button&) { gui_->PushWindow(&video_); }),
      keyboardButton_("Keyboard", [this](vyr::gui::Button&) { gui_->PushWindow(&keyboard_); }),
      gamepadButton_("Gamepad", [this](vyr::gui::Button&) { gui_->PushWindow(&gamepad_); }),
      playOptionsButton_("Rewind and Lag", [this](vyr::gui::Button&) { gui_->PushWindow(playOptions_.get()); }) {
  SetMenuWindowStyle(*this, kSettingsAlpha);
  SetFont(font);
  for (vyr::gui::Window* submenu : std::initializer_list<vyr::gui::Window*>{&manual_, &video_, &keyboard_, &gamepad_}) {
    submenu->SetFont(font);
  }
  for (vyr::gui::Button* button :
       {&viewManual_, &downloadRom_, &videoButton_, &keyboardButton_, &gamepadButton_}) {
    button->SetSize(kMenuButtonWidth, 0);
    AddWidget(button);
  }
  if (playOptions_ != nullptr) {
    playOptions_->SetFont(font);
    playOptionsButton_.SetSize(kMenuButtonWidth, 0);
    AddWidget(&playOptionsButton_);
  }
}

// Dialogs still open belong to this menu until they close; the GUI must not show them any more.
MenuSettings::~MenuSettings() {
  if (disclaimer_ != nullptr) gui_->RemoveWindow(disclaimer_.get());
  if (exportResult_ != nullptr) gui_->RemoveWindow(exportResult_.get());
}

void MenuSettings::Refresh() {
  manual_.Refresh();
  video_.Refresh();
  keyboard_.Refresh();
  gamepad_.Refresh();
  if (playOptions_ != nullptr) playOptions_->Refresh();
}

// One export at a time: the button does nothing while the terms, the folder dialog or the outcome
// of the last one are still open.
void MenuSettings::StartRomExport() {
  if (disclaimer_ != nullptr || exportResult_ != nullptr || gui_->IsPickingFolder()) return;
  disclaimer_ = std::make_unique<DlgROMDisclaimer>([this](vyr::gui::DialogBox&) { DisclaimerClosed(); });
  gui_->AddWindow(disclaimer_.get());
}

// The desktop's pointer shows while the folder dialog is open, as the dialog is worked with it.
void MenuSettings::DisclaimerClosed() {
  const bool agreed = disclaimer_->HasAgreed();
  gui_->RemoveWindow(disclaimer_.get());
  gui_->DeferDelete(std::move(disclaimer_));
  if (!agreed || fileSystem_->GetDefaultVolume() == nullptr) return;
  window_->ShowCursor(true);
  gui_->PickFolder(*window_, [this](const vyr::gui::PickedFolder& picked) { FolderPicked(picked); });
}

// A dialog that answered with something other than a folder is reported as a copy that could
// not be made, with what the dialog did.
void MenuSettings::FolderPicked(const vyr::gui::PickedFolder& picked) {
  window_->ShowCursor(false);
  if (!picked.problem.empty()) {
    ShowExportResult(false, picked.problem);
    return;
  }
  if (picked.folder.empty()) return;
  std::string reason;
  const bool copied = ExportRom(picked.folder, reason);
  ShowExportResult(copied, reason);
}

void MenuSettings::ShowExportResult(bool copied, const std::string& reason) {
  const auto closed = [this](vyr::gui::MessageBox& box, vyr::gui::MessageBox::ButtonType) {
    gui_->RemoveWindow(&box);
    gui_->DeferDelete(std::move(exportResult_));
  };
  exportResult_ = copied ? std::make_unique<vyr::gui::MessageBox>(
                               "Success", std::string("ROM downloaded successfully: ") + kRomFileName,
                               vyr::gui::MessageBox::Ok, closed)
                         : std::make_unique<vyr::gui::MessageBox>("Error", "Could not copy ROM file: " + reason,
                                                                  vyr::gui::MessageBox::Ok, closed);
  gui_->AddWindow(exportResult_.get());
}
