#include "game/frame_presentation.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "vyr/render/colour.h"

using vyr::render::Colour;
using vyr::render::Quad;
using vyr::render::Renderer;
using vyr::render::Texture;
using vyr::render::Vector2;

// The frame lock is held only for the copy into the ring texture, so the 68000 thread, which
// holds it across each emulated frame, never waits longer than one copy, and the main thread
// never copies a half-drawn frame. A texture's pixel buffer is rewritten only every sixth
// presented frame; by then the device has long finished the upload from it, and the fence wait
// in SetPixels makes sure of it.

namespace {

// The frame buffer holds the canvas at 2 × 2.
constexpr int32_t kCanvasScale = 2;
// The active display within the canvas: always the 320 × 224 pixels at (128, 128), whatever
// the VDP's modes; a narrower mode leaves its backdrop in the right-hand columns.
constexpr float kActiveLeft = 128.0f;
constexpr float kActiveTop = 128.0f;
constexpr float kActiveWidth = 320.0f;
constexpr float kActiveHeight = 224.0f;
// The picture's width per unit of height: the active display's 320 × 224 pixels shown at the
// shape of a television picture.
constexpr float kPictureAspect = kActiveHeight * 2.0f / kActiveWidth;
// Depths in front of the background (0): the picture, then the overlay nearer the viewer.
constexpr float kPictureDepth = 1.0f;
constexpr float kOverlayDepth = 1.1f;

}  // namespace

FramePresentation::FramePresentation(int32_t canvasWidth, int32_t canvasHeight, int32_t clientHeight)
    : canvasWidth_(canvasWidth), canvasHeight_(canvasHeight) {
  CreateTexture(scanlines_, false);
  for (TexturedMaterial& entry : ring_) CreateTexture(entry, true);
  BuildQuad(clientHeight);
}

void FramePresentation::CreateTexture(TexturedMaterial& target, bool usePixelBuffer) {
  target.texture.Create(canvasWidth_ * kCanvasScale, canvasHeight_ * kCanvasScale, Texture::BGRA, Texture::BGRA, 24,
                        false, usePixelBuffer, nullptr);
  target.texture.SetMinifyFilter(Texture::Linear);
  target.texture.SetMagnifyFilter(Texture::Linear);
  target.texture.SetWrapping(Texture::Clamp);
  target.material.SetDiffuseColour({1.0f, 1.0f, 1.0f, 1.0f});
  target.material.AddTexture(&target.texture);
}

void FramePresentation::BuildQuad(int32_t clientHeight) {
  const float height = static_cast<float>(clientHeight);
  quad_ = std::make_unique<Quad>(Quad::PlaneXY, Vector2{height * kPictureAspect * 0.5f, height * 0.5f});
  const float left = kActiveLeft / canvasWidth_;
  const float right = (kActiveLeft + kActiveWidth) / canvasWidth_;
  const float top = kActiveTop / canvasHeight_;
  const float bottom = (kActiveTop + kActiveHeight) / canvasHeight_;
  quad_->SetTexCoords({{{left, top}, {left, bottom}, {right, bottom}, {right, top}}});
}

// Every console line covers two rows of the frame buffer: the first of each pair is darkened
// and the second left clear. The last darkened row is ((height - 3) / 2) * 2.
void FramePresentation::Rebuild(int32_t clientHeight, float scanlineAlpha) {
  BuildQuad(clientHeight);
  overlayAlpha_ = scanlineAlpha;
  Texture& texture = scanlines_.texture;
  const auto width = static_cast<size_t>(texture.GetWidth());
  const int32_t height = texture.GetHeight();
  std::vector<uint32_t> picture(width * height, 0);
  const uint32_t dark = Colour{0.0f, 0.0f, 0.0f, scanlineAlpha}.Pack();
  const int32_t darkRows = (height - 3) / 2 + 1;
  for (int32_t row = 0; row < darkRows; ++row) {
    std::fill_n(picture.begin() + 2 * row * width, width, dark);
  }
  texture.SetPixels(Texture::BGRA, false, picture.data());
}

void FramePresentation::Render(Renderer& renderer, const vyr::render::Camera& camera,
                               vyr::thread::CriticalSection& frameLock, const uint32_t* frameBuffer,
                               float scanlineAlpha) {
  TexturedMaterial& picture = ring_[ringIndex_];
  {
    std::lock_guard lock(frameLock);
    picture.texture.SetPixels(Texture::BGRA, false, frameBuffer);
  }
  // Drawn without blending: the frame buffer's fourth byte, always 0, lands in the alpha.
  Draw(renderer, camera, picture.material, kPictureDepth, Renderer::BlendOff);
  ringIndex_ = (ringIndex_ + 1) % kRingSize;
  if (scanlineAlpha > 0.0f) Draw(renderer, camera, scanlines_.material, kOverlayDepth, Renderer::BlendTranslucent);
}

void FramePresentation::RenderLast(Renderer& renderer, const vyr::render::Camera& camera) {
  const TexturedMaterial& picture = ring_[(ringIndex_ + kRingSize - 1) % kRingSize];
  Draw(renderer, camera, picture.material, kPictureDepth, Renderer::BlendOff);
  if (overlayAlpha_ > 0.0f) Draw(renderer, camera, scanlines_.material, kOverlayDepth, Renderer::BlendTranslucent);
}

void FramePresentation::Draw(Renderer& renderer, const vyr::render::Camera& camera,
                             const vyr::render::Material& material, float depth, int32_t blending) {
  vyr::render::Entity placement;
  placement.SetPosition({0.0f, 0.0f, depth});
  material.Bind(placement.GetTransform(), camera.GetViewMatrix(), renderer.GetProjectionMatrix());
  renderer.SetAlphaBlending(blending);
  renderer.DrawVertexBuffer(quad_->GetVertexBuffer(), quad_->GetIndexBuffer());
  material.Unbind();
}
