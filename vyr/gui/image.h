#pragma once

#include <cstdint>

#include "vyr/gui/widget.h"
#include "vyr/render/material.h"
#include "vyr/render/texture.h"

namespace vyr::gui {

// A picture from a texture, fitted to its window's width (or to the size given) less a padding
// on each side, and by default as tall as the picture's shape asks.
class Image : public Widget {
 public:
  static constexpr int32_t kDefaultPadding = 10;

  // The texture stays its owner's; the image draws through a material of its own.
  explicit Image(vyr::render::Texture* texture);

  void Update(float seconds) override;

  void SetPadding(int32_t horizontal, int32_t vertical) {
    paddingX_ = horizontal;
    paddingY_ = vertical;
  }
  void SetKeepAspect(bool keepAspect) { keepAspect_ = keepAspect; }

  // The size drawn in a window of the given width and height, in whole pixels.
  Vector2i DrawnSize(float windowWidth, float windowHeight) const;

 private:
  vyr::render::Texture* texture_;
  vyr::render::Material material_;
  int32_t paddingX_ = kDefaultPadding;
  int32_t paddingY_ = kDefaultPadding;
  bool keepAspect_ = true;
};

}  // namespace vyr::gui
