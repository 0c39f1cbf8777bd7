/*
 * Keeps the shown lines of the console's last picture and draws them as a texture with two rows
 * per console line. Upload rebuilds the whole texture from last_ through the darkened_ table: a
 * darkened copy of each line, then the plain line. Render copies in a new picture when it gets one
 * and draws the quad without blending. Rebuild and FollowScanlines replace the table and upload
 * again, so the picture already shown takes the new strength at once.
 */
#include "game/frame_presentation.h"

#include <algorithm>
#include <cstring>

#include "vyr/render/colour.h"

using vyr::render::Colour;
using vyr::render::Quad;
using vyr::render::Renderer;
using vyr::render::Texture;
using vyr::render::Vector2;

namespace {

constexpr int32_t kTextureWidth = kPictureMaxWidth;
// With 224 shown lines this is 448 rows, two per console line.
constexpr int32_t kTextureHeight = kPictureShownLines * FramePresentation::kRowsPerLine;
constexpr size_t kShownPixels = static_cast<size_t>(kPictureMaxWidth) * kPictureShownLines;
// In front of the background (0).
constexpr float kPictureDepth = 1.0f;

// A darkened row shows the picture as black of the strength's opacity drawn over it: each
// component times (255 - alpha) / 255, with the alpha as a colour byte holds it.
std::array<uint8_t, 256> DarkenedComponents(float scanlineAlpha) {
  // The strength goes through Colour's byte packing, so the alpha used here is the same byte a
  // packed colour would hold. At strength 0 the alpha is 0 and the table maps each value to
  // itself.
  const uint32_t alpha = Colour{0.0f, 0.0f, 0.0f, scanlineAlpha}.Pack() >> 24;
  std::array<uint8_t, 256> table{};
  // The +127 rounds to the nearest value. At alpha 128, a component of 200 gives (200 × 127 + 127)
  // / 255 = 100.
  for (uint32_t value = 0; value < 256; ++value) table[value] = static_cast<uint8_t>((value * (255 - alpha) + 127) / 255);
  return table;
}

}  // namespace

// last_ starts as zeros, so the first upload is black; darkened_ starts at strength 0, which
// leaves the rows unchanged until Rebuild or FollowScanlines changes it.
FramePresentation::FramePresentation(int32_t clientHeight)
    : last_(kShownPixels, 0), darkened_(DarkenedComponents(0.0f)), rows_(static_cast<size_t>(kTextureWidth) * kTextureHeight) {
  picture_.texture.Create(kTextureWidth, kTextureHeight, Texture::BGRA, Texture::BGRA, 24, false, false, nullptr);
  picture_.texture.SetMinifyFilter(Texture::Nearest);
  picture_.texture.SetMagnifyFilter(Texture::Nearest);
  picture_.texture.SetWrapping(Texture::Clamp);
  picture_.material.SetDiffuseColour({1.0f, 1.0f, 1.0f, 1.0f});
  picture_.material.AddTexture(&picture_.texture);
  BuildQuad(clientHeight);
  Upload();
}

void FramePresentation::BuildQuad(int32_t clientHeight) {
  const float height = static_cast<float>(clientHeight);
  // At a client height of 720 the picture is 720 × 1.4 = 1008 wide, so the quad gets 504 and 360.
  quad_ = std::make_unique<Quad>(Quad::PlaneXY, Vector2{PictureWidth(clientHeight) * 0.5f, height * 0.5f});
}

void FramePresentation::Rebuild(int32_t clientHeight, float scanlineAlpha) {
  BuildQuad(clientHeight);
  scanlineAlpha_ = scanlineAlpha;
  darkened_ = DarkenedComponents(scanlineAlpha);
  Upload();
}

void FramePresentation::FollowScanlines(float scanlineAlpha) {
  // Compared exactly: only a strength that differs from the stored one costs a rebuild of the
  // table and an upload.
  if (scanlineAlpha == scanlineAlpha_) return;
  scanlineAlpha_ = scanlineAlpha;
  darkened_ = DarkenedComponents(scanlineAlpha);
  Upload();
}

// The first row of each pair darkened, the second as it is; the fourth byte of every pixel, 0
// in the picture, stays 0.
void FramePresentation::Upload() {
  for (uint32_t line = 0; line < kPictureShownLines; ++line) {
    const uint32_t* from = &last_[static_cast<size_t>(line) * kPictureMaxWidth];
    uint32_t* dark = &rows_[static_cast<size_t>(kRowsPerLine * line) * kTextureWidth];
    for (uint32_t x = 0; x < kPictureMaxWidth; ++x) {
      const uint32_t pixel = from[x];
      // Each colour byte is looked up on its own; the top byte stays 0.
      dark[x] = static_cast<uint32_t>(darkened_[pixel >> 16 & 0xFF]) << 16 |
                static_cast<uint32_t>(darkened_[pixel >> 8 & 0xFF]) << 8 | darkened_[pixel & 0xFF];
    }
    std::memcpy(dark + kTextureWidth, from, kPictureMaxWidth * sizeof(uint32_t));
  }
  picture_.texture.SetPixels(Texture::BGRA, false, rows_.data());
}

// Drawn without blending: the picture covers its quad whole.
void FramePresentation::Render(Renderer& renderer, const vyr::render::Camera& camera, const uint32_t* pixels) {
  if (pixels != nullptr) {
    // Only the shown lines are copied, so pixels must hold at least kShownPixels values.
    std::memcpy(last_.data(), pixels, kShownPixels * sizeof(uint32_t));
    Upload();
  }
  vyr::render::Entity placement;
  placement.SetPosition({0.0f, 0.0f, kPictureDepth});
  picture_.material.Bind(placement.GetTransform(), camera.GetViewMatrix(), renderer.GetProjectionMatrix());
  renderer.SetAlphaBlending(Renderer::BlendOff);
  renderer.DrawVertexBuffer(quad_->GetVertexBuffer(), quad_->GetIndexBuffer());
  picture_.material.Unbind();
}
