#pragma once

#include <cstdint>
#include <vector>

#include "vyr/render/material.h"
#include "vyr/render/renderer.h"
#include "vyr/render/vertex_buffer.h"
#include "vyr/render/viewport.h"

struct ImDrawData;

namespace vyr::gui {

// Draws the widget library's output through the engine's renderer. The library works in pixels
// from the top-left with y growing downwards; the renderer's pixel projection has y growing
// upwards from the bottom-left, so every list is drawn mirrored in y and moved up by the
// viewport's height. Each command is drawn with its texture identifier, which is a Material
// (the default material when it has none), its clipping rectangle as the scissor, and its 16-bit
// indices widened to the renderer's 32-bit ones.
class DrawListRenderer {
 public:
  DrawListRenderer();

  void Render(const ImDrawData& drawData, vyr::render::Renderer& renderer, const vyr::render::Viewport& viewport,
              const vyr::render::Material& defaultMaterial);

 private:
  // Kept from frame to frame, so drawing allocates only when a frame is bigger than any before.
  vyr::render::VertexBuffer vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace vyr::gui
