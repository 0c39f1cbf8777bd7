/*
 * Draws a visible tick box; ImGui writes checked_ itself, and each click calls changed_.
 */
#include "vyr/gui/check_box.h"

#include <imgui.h>

namespace vyr::gui {

void CheckBox::Update(float) {
  if (!visible_) return;
  PlaceOnSameLine();
  if (ImGui::Checkbox(label_.c_str(), &checked_) && changed_) changed_(*this, checked_);
}

}  // namespace vyr::gui
