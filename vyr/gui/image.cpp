#include "vyr/gui/image.h"

#include <imgui.h>

namespace vyr::gui {

Image::Image(vyr::render::Texture* texture) : texture_(texture) {
  material_.SetDiffuseColour({1.0f, 1.0f, 1.0f, 1.0f});
  material_.AddTexture(texture_);
}

Vector2i Image::DrawnSize(float windowWidth, float windowHeight) const {
  const int32_t width = (size_.x > 0 ? size_.x : static_cast<int32_t>(windowWidth)) - 2 * paddingX_;
  if (keepAspect_) {
    const int32_t textureWidth = texture_->GetWidth();
    return {width, textureWidth > 0 ? static_cast<int32_t>(static_cast<int64_t>(width) * texture_->GetHeight() /
                                                           textureWidth)
                                    : 0};
  }
  const int32_t height = size_.x > 0 ? size_.y : static_cast<int32_t>(windowHeight);
  return {width, height - 2 * paddingY_};
}

// A texture with no picture yet (one that did not load) has no shape to keep, and a window too
// small for the padding leaves no room: nothing is drawn.
void Image::Update(float) {
  if (!visible_ || texture_->GetWidth() <= 0 || texture_->GetHeight() <= 0) return;
  const Vector2i size = DrawnSize(ImGui::GetWindowWidth(), ImGui::GetWindowHeight());
  if (size.x <= 0 || size.y <= 0) return;
  if (centred_) {
    PlaceCentred(static_cast<float>(size.x));
  } else if (position_.x != 0 && position_.y != 0) {
    ImGui::SetCursorPos(ImVec2(static_cast<float>(position_.x), static_cast<float>(position_.y)));
  }
  PlaceOnSameLine();
  ImGui::Image(&material_, ImVec2(static_cast<float>(size.x), static_cast<float>(size.y)));
}

}  // namespace vyr::gui
