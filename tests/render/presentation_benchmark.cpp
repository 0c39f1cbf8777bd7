// The cost of presenting the console picture on Mesa's software OpenGL (SDL's offscreen driver):
// the 7,646,208-byte upload of one frame buffer on its own, through a ring of pixel-buffer
// textures as the presentation does and straight from memory, and a whole presented frame as the
// application draws it (background picture, console picture, scanlines), finished on the device.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/frame_presentation.h"
#include "tests/render/offscreen_renderer.h"
#include "vyr/render/material.h"
#include "vyr/render/primitive.h"
#include "vyr/render/texture_opengl.h"
#include "vyr/render/viewport.h"
#include "vyr/thread/critical_section.h"

namespace {

using namespace vyr::render;

constexpr int32_t kFrameWidth = 1824, kFrameHeight = 1048;

std::vector<uint32_t> BusyFrame() {
  std::vector<uint32_t> frame(static_cast<size_t>(kFrameWidth) * kFrameHeight);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
  return frame;
}

void Upload(benchmark::State& state, bool pixelBuffer) {
  render_test::OffscreenRenderer offscreen(64, 64);
  std::array<TextureOpenGL, FramePresentation::kRingSize> ring;
  for (TextureOpenGL& texture : ring) {
    texture.Create(kFrameWidth, kFrameHeight, Texture::BGRA, Texture::BGRA, 24, false, pixelBuffer, nullptr);
  }
  const std::vector<uint32_t> frame = BusyFrame();
  size_t next = 0;
  for (auto _ : state) {
    ring[next].SetPixels(Texture::BGRA, false, frame.data());
    next = (next + 1) % ring.size();
  }
  glFinish();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ring[0].GetImageSize());
}

void BM_PictureUploadThroughPixelBuffers(benchmark::State& state) { Upload(state, true); }
void BM_PictureUploadFromMemory(benchmark::State& state) { Upload(state, false); }

// One frame as the application renders it at the window size given, waited for on the device.
void BM_PresentedFrame(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(0));
  const auto height = static_cast<int32_t>(state.range(1));
  render_test::OffscreenRenderer offscreen(width, height);
  RendererOpenGL& renderer = *offscreen.renderer;
  Viewport viewport(width, height, Viewport::OrthographicPixels);
  Camera camera;
  camera.SetPosition({-width / 2.0f, -height / 2.0f, 0.1f});
  {
    TextureOpenGL background;
    background.Load(FARROWDELL_BACKGROUND);
    Material backgroundMaterial;
    backgroundMaterial.AddTexture(&background);
    const Quad backgroundQuad(Quad::PlaneXY, {width / 2.0f, height / 2.0f});
    FramePresentation presentation(912, 524, height);
    presentation.Rebuild(height, 0.15f);
    vyr::thread::CriticalSection frameLock;
    const std::vector<uint32_t> frame = BusyFrame();
    for (auto _ : state) {
      renderer.BeginFrame(viewport, offscreen.Context());
      renderer.ClearColour();
      renderer.ClearDepth();
      backgroundMaterial.Bind(backgroundQuad.GetTransform(), camera.GetViewMatrix(), renderer.GetProjectionMatrix());
      renderer.SetAlphaBlending(Renderer::BlendOff);
      renderer.DrawVertexBuffer(backgroundQuad.GetVertexBuffer(), backgroundQuad.GetIndexBuffer());
      backgroundMaterial.Unbind();
      presentation.Render(renderer, camera, frameLock, frame.data(), 0.15f);
      glFinish();
      renderer.EndFrame();
    }
  }
}

BENCHMARK(BM_PictureUploadThroughPixelBuffers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureUploadFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentedFrame)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace
