#pragma once

#include <cstdint>

#include "vyr/render/colour.h"

namespace vyr::render {

// The drawing area and how the world is projected onto it. A width or height not above 0 is fatal.
class Viewport {
 public:
  enum ProjectionMode : int32_t {
    Perspective = 0,      // 45° vertical field of view, depth 0.1 to 1000
    Orthographic01 = 1,   // 0..1 in x and y
    OrthographicPixels = 2,  // 0..width and 0..height, y upwards: one unit per pixel
  };

  Viewport(int32_t width, int32_t height, int32_t mode);

  void Resize(int32_t width, int32_t height);
  void SetClearColour(const Colour& colour) { clearColour_ = colour; }

  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  int32_t GetProjectionMode() const { return mode_; }
  const Colour& GetClearColour() const { return clearColour_; }

 private:
  int32_t width_;
  int32_t height_;
  int32_t mode_;
  Colour clearColour_{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace vyr::render
