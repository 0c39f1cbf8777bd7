/*
 * Hands the text to the widget library each frame, placed on its window's line.
 */
#include "vyr/gui/text_box.h"

#include <imgui.h>

namespace vyr::gui {

void TextBox::Update(float) {
  if (!visible_) return;
  PlaceOnSameLine();
  ImGui::TextUnformatted(text_.c_str(), text_.c_str() + text_.size());
}

}  // namespace vyr::gui
