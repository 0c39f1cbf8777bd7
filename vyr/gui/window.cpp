#include "vyr/gui/window.h"

#include <imgui.h>

namespace vyr::gui {

Window::Window(std::string title, Vector2i position, Vector2i size)
    : Widget(position, size), title_(std::move(title)), label_(title_) {}

void Window::RenewLabel() { label_ = title_ + "##" + std::to_string(++showCount_); }

void Window::PushFont() const {
  if (font_ != nullptr) ImGui::PushFont(font_->font);
}

void Window::PopFont() const {
  if (font_ != nullptr) ImGui::PopFont();
}

void Window::UpdateChildren(float seconds) {
  for (Widget* child : children_) child->Update(seconds);
}

// What the player may change is applied only on first use and read back after; the rest is
// imposed every frame. Children are submitted also while the window is collapsed.
void Window::Update(float seconds) {
  if (!visible_) return;
  const ImGuiCond sizeCondition = resizable_ ? ImGuiCond_FirstUseEver : ImGuiCond_Always;
  ImGui::SetNextWindowSize(ImVec2(static_cast<float>(size_.x), static_cast<float>(size_.y)), sizeCondition);
  ImGui::SetNextWindowCollapsed(collapsed_, collapsible_ ? ImGuiCond_FirstUseEver : ImGuiCond_Always);
  const ImGuiCond placeCondition = movable_ ? ImGuiCond_FirstUseEver : ImGuiCond_Always;
  if (centred_) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x / 2.0f, display.y / 2.0f), placeCondition, ImVec2(0.5f, 0.5f));
  } else {
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(position_.x), static_cast<float>(position_.y)), placeCondition);
  }
  ImGui::SetNextWindowBgAlpha(backgroundAlpha_);
  PushFont();

  // A window fitted to its content is fitted every frame, and its lists and sliders take their
  // width from the font rather than from the window, which would otherwise grow towards it.
  ImGuiWindowFlags flags = 0;
  if (!resizable_ && size_.x == 0 && size_.y == 0) flags |= ImGuiWindowFlags_AlwaysAutoResize;
  if (!resizable_) flags |= ImGuiWindowFlags_NoResize;
  if (!movable_) flags |= ImGuiWindowFlags_NoMove;
  if (!collapsible_) flags |= ImGuiWindowFlags_NoCollapse;
  ImGui::Begin(label_.c_str(), nullptr, flags);
  if (movable_) {
    const ImVec2 position = ImGui::GetWindowPos();
    position_ = {static_cast<int32_t>(position.x), static_cast<int32_t>(position.y)};
  }
  if (resizable_ && !ImGui::IsWindowCollapsed()) {
    size_ = {static_cast<int32_t>(ImGui::GetWindowWidth()), static_cast<int32_t>(ImGui::GetWindowHeight())};
  }
  if (collapsible_) collapsed_ = ImGui::IsWindowCollapsed();
  UpdateChildren(seconds);
  ImGui::End();
  PopFont();
}

}  // namespace vyr::gui
