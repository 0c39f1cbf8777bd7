#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "vyr/render/entity.h"
#include "vyr/render/material.h"
#include "vyr/render/primitive.h"
#include "vyr/render/renderer.h"
#include "vyr/render/texture_opengl.h"
#include "vyr/thread/critical_section.h"

// The console's picture on screen. Once per main-loop frame the finished frame buffer is copied,
// under the frame lock, into the next texture of a ring, and drawn on a quad 1.4 times as wide as
// the window is high, centred, with an optional overlay that darkens every other row.
class FramePresentation {
 public:
  static constexpr int32_t kRingSize = 6;

  // Textures of the frame buffer's size (the canvas at 2 × 2), their materials and the picture
  // quad for a window of the given client height. The overlay's rows are drawn by Rebuild.
  FramePresentation(int32_t canvasWidth, int32_t canvasHeight, int32_t clientHeight);

  // After any change of the window's size or of the overlay's strength (0.0 to 1.0).
  void Rebuild(int32_t clientHeight, float scanlineAlpha);

  // Uploads the frame buffer (1824 × 1048 pixels, 0x00RRGGBB) into the next ring texture under
  // the frame lock and draws it, then the overlay when scanlineAlpha is above 0.
  void Render(vyr::render::Renderer& renderer, const vyr::render::Camera& camera,
              vyr::thread::CriticalSection& frameLock, const uint32_t* frameBuffer, float scanlineAlpha);
  // Draws the picture uploaded last once more, with the overlay as last built: the game standing
  // still. Needs one Render before it.
  void RenderLast(vyr::render::Renderer& renderer, const vyr::render::Camera& camera);

  int32_t GetRingIndex() const { return ringIndex_; }
  vyr::render::TextureOpenGL& GetRingTexture(int32_t index) { return ring_[index].texture; }
  vyr::render::TextureOpenGL& GetScanlineTexture() { return scanlines_.texture; }
  const vyr::render::Quad& GetPictureQuad() const { return *quad_; }

 private:
  struct TexturedMaterial {
    vyr::render::TextureOpenGL texture;
    vyr::render::Material material;
  };

  void CreateTexture(TexturedMaterial& target, bool usePixelBuffer);
  void BuildQuad(int32_t clientHeight);
  void Draw(vyr::render::Renderer& renderer, const vyr::render::Camera& camera, const vyr::render::Material& material,
            float depth, int32_t blending);

  int32_t canvasWidth_;
  int32_t canvasHeight_;
  TexturedMaterial scanlines_;
  std::array<TexturedMaterial, kRingSize> ring_;
  int32_t ringIndex_ = 0;
  float overlayAlpha_ = 0.0f;
  std::unique_ptr<vyr::render::Quad> quad_;
};
