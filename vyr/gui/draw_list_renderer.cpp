/*
 * Draws ImGui's draw data with the program's renderer. Each draw list's vertices are converted
 * into one buffer of nine floats per vertex. Each command then becomes one indexed draw, limited
 * by a scissor taken from its clip rectangle, using the material its texture id points at or the
 * default one. Translucent blending is set and face culling turned off before any draw, and the
 * scissor is disabled after the last one.
 */
#include "vyr/gui/draw_list_renderer.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <span>

#include "vyr/render/entity.h"

namespace vyr::gui {

using vyr::render::Matrix4;
using vyr::render::VertexBuffer;

namespace {

// One vertex as drawn: position (x, y, 0), texture coordinate, colour as four floats.
struct DrawnVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

// Each channel is taken out by ImGui's shifts and scaled from 0..255 to 0..1; for example, 0x80
// becomes 128/255, about 0.502.
DrawnVertex ToDrawn(const ImDrawVert& vertex) {
  const ImU32 colour = vertex.col;
  return {vertex.pos.x, vertex.pos.y, 0.0f, vertex.uv.x, vertex.uv.y,
          static_cast<float>(colour >> IM_COL32_R_SHIFT & 0xFF) / 255.0f,
          static_cast<float>(colour >> IM_COL32_G_SHIFT & 0xFF) / 255.0f,
          static_cast<float>(colour >> IM_COL32_B_SHIFT & 0xFF) / 255.0f,
          static_cast<float>(colour >> IM_COL32_A_SHIFT & 0xFF) / 255.0f};
}

}  // namespace

DrawListRenderer::DrawListRenderer() {
  vertices_.AddLayoutElement({{VertexBuffer::PositionSlot, VertexBuffer::Float, 3},
                              {VertexBuffer::TexCoordSlot, VertexBuffer::Float, 2},
                              {VertexBuffer::ColourSlot, VertexBuffer::Float, 4}});
  // The buffer's bytes are written as DrawnVertex, so the struct must have no padding and match
  // the 3 + 2 + 4 floats of the layout.
  static_assert(sizeof(DrawnVertex) == 9 * sizeof(float));
}

void DrawListRenderer::Render(const ImDrawData& drawData, vyr::render::Renderer& renderer,
                              const vyr::render::Viewport& viewport, const vyr::render::Material& defaultMaterial) {
  const float height = static_cast<float>(viewport.GetHeight());
  // ImGui's y grows downward from the top. The mirror negates y and the view then adds the height,
  // so a point becomes (x, height - y, 1); with a height of 720, y 0 lands at 720.
  const Matrix4 view = Matrix4::Translation({0.0f, -height, -1.0f}).AffineInverse();
  const Matrix4 mirror = Matrix4::Scale({1.0f, -1.0f, 1.0f});
  renderer.SetAlphaBlending(vyr::render::Renderer::BlendTranslucent);
  renderer.SetFaceCulling(vyr::render::Renderer::CullOff);

  for (int list = 0; list < drawData.CmdListsCount; ++list) {
    const ImDrawList& drawList = *drawData.CmdLists[list];
    // The buffer is refilled for each list before that list's commands are drawn from it.
    vertices_.SetVertexCount(drawList.VtxBuffer.Size);
    auto* drawn = reinterpret_cast<DrawnVertex*>(vertices_.GetBytes());
    std::transform(drawList.VtxBuffer.begin(), drawList.VtxBuffer.end(), drawn, ToDrawn);

    for (const ImDrawCmd& command : drawList.CmdBuffer) {
      // Commands that carry a user callback are neither run nor drawn.
      if (command.UserCallback != nullptr) continue;
      // The clipping rectangle, from the top-left, as the renderer's scissor from the bottom-left.
      const float left = std::max(command.ClipRect.x, 0.0f);
      const float top = std::max(command.ClipRect.y, 0.0f);
      const float right = std::min(command.ClipRect.z, static_cast<float>(viewport.GetWidth()));
      const float bottom = std::min(command.ClipRect.w, height);
      // A clip that is empty or lies wholly off the viewport draws nothing.
      if (right <= left || bottom <= top) continue;
      renderer.SetScissor(static_cast<int32_t>(left), static_cast<int32_t>(height - bottom),
                          static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top));

      const ImDrawIdx* first = drawList.IdxBuffer.Data + command.IdxOffset;
      indices_.resize(command.ElemCount);
      // The buffer holds the whole list, so each command's indices are widened to 32 bits and
      // shifted by its VtxOffset.
      for (unsigned int i = 0; i < command.ElemCount; ++i) indices_[i] = first[i] + command.VtxOffset;

      // The texture id is read as a Material pointer; a null one falls back to the default
      // material.
      const auto* texture = static_cast<const vyr::render::Material*>(command.GetTexID());
      const vyr::render::Material& material = texture != nullptr ? *texture : defaultMaterial;
      material.Bind(mirror, view, renderer.GetProjectionMatrix());
      renderer.DrawVertexBuffer(vertices_, std::span<const uint32_t>(indices_));
      material.Unbind();
    }
  }
  renderer.DisableScissor();
}

}  // namespace vyr::gui
