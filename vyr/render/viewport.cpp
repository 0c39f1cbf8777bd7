/*
 * Holds the drawing area's size and projection mode. The constructor and Resize treat a width or
 * height below 1 as fatal; the mode is stored as given.
 */
#include "vyr/render/viewport.h"

#include "vyr/debug/debug.h"

namespace vyr::render {

Viewport::Viewport(int32_t width, int32_t height, int32_t mode) : width_(width), height_(height), mode_(mode) {
  if (width <= 0 || height <= 0) vyr::debug::ErrorLine("Viewport::Viewport() - Bad width/height");
}

void Viewport::Resize(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) vyr::debug::ErrorLine("Viewport::Resize() - Bad width/height");
  width_ = width;
  height_ = height;
}

}  // namespace vyr::render
