#include "vyr/gui/dialog_box.h"

#include <imgui.h>

namespace vyr::gui {

DialogBox::DialogBox(std::string title, CloseRequested close)
    : Window(std::move(title), {0, 0}, {0, 0}), close_(std::move(close)) {}

// A dialog asked to close shuts its popup before its owner hears of it: one left open in the
// widget library after its owner stopped showing it would go on blocking every other window. It
// fits its content every frame, as a dialog's content may change while it is open.
void DialogBox::Update(float seconds) {
  PushFont();
  if (!opened_) {
    ImGui::OpenPopup(label_.c_str());
    opened_ = true;
  }
  bool open = true;
  if (ImGui::BeginPopupModal(label_.c_str(), &open, ImGuiWindowFlags_AlwaysAutoResize)) {
    UpdateChildren(seconds);
    if (closeRequested_) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  PopFont();
  if (!open) closeRequested_ = true;
  if (closeRequested_ && close_) close_(*this);
}

}  // namespace vyr::gui
