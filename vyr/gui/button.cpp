/*
 * Draws a visible button each GUI frame, centred by its given width or else by its label's width,
 * and calls pressed_ with the button on the frame it is clicked.
 */
#include "vyr/gui/button.h"

#include <imgui.h>

namespace vyr::gui {

void Button::Update(float) {
  if (!visible_) return;
  if (centred_) {
    PlaceCentred(size_.x > 0 ? static_cast<float>(size_.x) : ImGui::CalcTextSize(label_.c_str()).x);
  } else if (position_.x != 0 && position_.y != 0) {
    ImGui::SetCursorPos(ImVec2(static_cast<float>(position_.x), static_cast<float>(position_.y)));
  }
  PlaceOnSameLine();
  if (ImGui::Button(label_.c_str(), ImVec2(static_cast<float>(size_.x), static_cast<float>(size_.y))) && pressed_) {
    pressed_(*this);
  }
}

}  // namespace vyr::gui
