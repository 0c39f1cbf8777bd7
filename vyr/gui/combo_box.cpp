/*
 * Keeps a drop-down's items and selected index, and draws it through ImGui each frame; only the
 * player's pick of a different item updates selection_ and calls changed_.
 */
#include "vyr/gui/combo_box.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "vyr/debug/debug.h"

namespace vyr::gui {

void ComboBox::SetSelection(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= items_.size()) {
    vyr::debug::ErrorLine("ComboBox::SetSelection() - Selection out of bounds");
  }
  selection_ = index;
}

// ImGui's item getter: self is the ComboBox handed to Combo, and index is below the item count
// given there.
bool ComboBox::ItemText(void* self, int index, const char** text) {
  *text = static_cast<ComboBox*>(self)->items_[static_cast<size_t>(index)].text.c_str();
  return true;
}

// Disabled: inert (the item flag) and drawn at half strength.
void ComboBox::Update(float) {
  if (!visible_) return;
  PlaceOnSameLine();
  if (!enabled_) {
    // The flag and the style are pushed here and popped after the combo in reverse order, so both
    // stacks stay balanced.
    ImGui::PushItemFlag(ImGuiItemFlags_Disabled, true);
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * 0.5f);
  }
  // ImGui writes to a copy, so picking the already selected item again calls back nothing.
  int selection = selection_;
  const bool changed =
      ImGui::Combo(label_.c_str(), &selection, &ComboBox::ItemText, this, static_cast<int>(items_.size()));
  if (!enabled_) {
    ImGui::PopStyleVar();
    ImGui::PopItemFlag();
  }
  if (changed && selection != selection_) {
    selection_ = selection;
    if (changed_) changed_(*this, items_[static_cast<size_t>(selection_)]);
  }
}

}  // namespace vyr::gui
