#include "vyr/gui/slider.h"

#include <imgui.h>

namespace vyr::gui {

// No typed entry (ImGuiSliderFlags_NoInput): the program reads keys as held states, not as typed
// characters, so a text field would take the focus and accept nothing. Return then takes the
// slider for the arrows as Space does.
void Slider::Update(float) {
  if (!visible_) return;
  PlaceOnSameLine();
  const float before = value_;
  if (ImGui::SliderFloat(label_.c_str(), &value_, minimum_, maximum_, "%.2f", ImGuiSliderFlags_NoInput) &&
      value_ != before && changed_) {
    changed_(*this, value_);
  }
}

}  // namespace vyr::gui
