/*
 * Draws a timed notice as an ImGui window with no decorations and no inputs, anchored to the
 * display's lower right corner. Each Update subtracts the frame's seconds from the time ShowFor
 * set. With 3 seconds and frames of 0.5 seconds, the notice is drawn six times and hidden from the
 * seventh.
 */
#include "vyr/gui/corner_notice.h"

#include <imgui.h>

namespace vyr::gui {

namespace {

constexpr float kMargin = 16.0f;
constexpr float kBackgroundAlpha = 0.8f;
constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                    ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoFocusOnAppearing |
                                    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;

}  // namespace

// Position and size stay zero because each frame places the notice and fits it to its text.
CornerNotice::CornerNotice() : Window("Notice", {0, 0}, {0, 0}) {
  SetMovable(false);
  SetResizable(false);
  SetCollapsible(false);
}

void CornerNotice::ShowFor(std::string text, float seconds) {
  text_ = std::move(text);
  remaining_ = seconds;
}

void CornerNotice::Update(float seconds) {
  if (!IsShowing()) return;
  remaining_ -= seconds;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // Pivot (1, 1) puts the window's lower right corner kMargin in from the display's, so a longer
  // text grows up and to the left.
  ImGui::SetNextWindowPos(ImVec2(display.x - kMargin, display.y - kMargin), ImGuiCond_Always, ImVec2(1.0f, 1.0f));
  ImGui::SetNextWindowBgAlpha(kBackgroundAlpha);
  PushFont();
  ImGui::Begin(label_.c_str(), nullptr, kFlags);
  ImGui::TextUnformatted(text_.c_str(), text_.c_str() + text_.size());
  ImGui::End();
  PopFont();
}

}  // namespace vyr::gui
