#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "console/picture.h"
#include "vyr/render/entity.h"
#include "vyr/render/material.h"
#include "vyr/render/primitive.h"
#include "vyr/render/renderer.h"
#include "vyr/render/texture_opengl.h"

// The console's picture on screen: its shown lines on a quad 1.4 times as wide as the window is
// high, centred, scaled without smoothing, every console line as two rows of which the first is
// darkened by the scanline strength.
//
// The scanlines are put into the picture as it is uploaded (a texture of two rows per console
// line), so one opaque pass draws the whole look: no overlay blended over the picture, which on a
// renderer without a graphics processor would cost another pass over every pixel it covers.
class FramePresentation {
 public:
  // The picture's width per unit of height: 320 × 224 console pixels shown at the shape of a
  // television picture.
  static constexpr float kPictureAspect = static_cast<float>(kPictureShownLines) * 2.0f / kPictureMaxWidth;
  // Texture rows per console line.
  static constexpr int32_t kRowsPerLine = 2;

  // The picture texture and quad for a window of the given client height, scanlines off.
  explicit FramePresentation(int32_t clientHeight);

  // The picture's width on screen for a window of the given client height.
  static float PictureWidth(int32_t clientHeight) { return static_cast<float>(clientHeight) * kPictureAspect; }

  // After any change of the window's size or of the scanline strength (0.0 to 1.0); the picture
  // shown last takes the new strength at once.
  void Rebuild(int32_t clientHeight, float scanlineAlpha);
  // The strength alone, for a setting that may change while the picture is shown: nothing is
  // done unless it changed.
  void FollowScanlines(float scanlineAlpha);

  // Uploads a new picture (kPictureMaxWidth pixels a row, 0x00RRGGBB, at least the shown lines)
  // when one is given, then draws the picture uploaded last: with none given, the game standing
  // still.
  void Render(vyr::render::Renderer& renderer, const vyr::render::Camera& camera, const uint32_t* pixels);

  vyr::render::TextureOpenGL& GetTexture() { return picture_.texture; }
  const vyr::render::Quad& GetPictureQuad() const { return *quad_; }

 private:
  void BuildQuad(int32_t clientHeight);
  void Upload();

  struct TexturedMaterial {
    vyr::render::TextureOpenGL texture;
    vyr::render::Material material;
  };
  TexturedMaterial picture_;
  std::unique_ptr<vyr::render::Quad> quad_;
  // The shown lines of the picture last given, kept for a change of the strength.
  std::vector<uint32_t> last_;
  // Each component value as the darkened row shows it, at this strength.
  float scanlineAlpha_ = 0.0f;
  std::array<uint8_t, 256> darkened_{};
  std::vector<uint32_t> rows_;
};
