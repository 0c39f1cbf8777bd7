// The cost of presenting the console picture on Mesa's software OpenGL (SDL's offscreen driver):
// the upload of one native picture (the scanlines put in as it goes) on its own, and a whole
// presented frame as the application draws it (the background beside the picture, the picture),
// finished on the device.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "console/picture.h"
#include "game/frame_presentation.h"
#include "tests/render/offscreen_renderer.h"
#include "vyr/render/material.h"
#include "vyr/render/primitive.h"
#include "vyr/render/texture_opengl.h"
#include "vyr/render/viewport.h"

namespace {

using namespace vyr::render;

constexpr float kScanlineAlpha = 0.15f;

std::vector<uint32_t> BusyPicture() {
  std::vector<uint32_t> picture(kPicturePixels);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
  return picture;
}

// A new picture each time, as while the game runs, presented in a window too small for the
// drawing to count; the device finishes the last upload.
void BM_PictureUpload(benchmark::State& state) {
  constexpr int32_t kSide = 16;
  render_test::OffscreenRenderer offscreen(kSide, kSide);
  RendererOpenGL& renderer = *offscreen.renderer;
  Viewport viewport(kSide, kSide, Viewport::OrthographicPixels);
  Camera camera;
  FramePresentation presentation(kSide);
  presentation.Rebuild(kSide, kScanlineAlpha);
  std::vector<uint32_t> picture = BusyPicture();
  for (auto _ : state) {
    ++picture[0];
    renderer.BeginFrame(viewport, offscreen.Context());
    presentation.Render(renderer, camera, picture.data());
    renderer.EndFrame();
  }
  glFinish();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * presentation.GetTexture().GetImageSize());
}

// One frame as the application renders it at the window size given, waited for on the device: the
// background in the two bars beside the picture, then the picture.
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
    const float barWidth = (width - FramePresentation::PictureWidth(height)) / 2.0f;
    Quad left(Quad::PlaneXY, {barWidth / 2.0f, height / 2.0f});
    Quad right(Quad::PlaneXY, {barWidth / 2.0f, height / 2.0f});
    left.SetPosition({-(width - barWidth) / 2.0f, 0.0f, 0.0f});
    right.SetPosition({(width - barWidth) / 2.0f, 0.0f, 0.0f});
    FramePresentation presentation(height);
    presentation.Rebuild(height, kScanlineAlpha);
    std::vector<uint32_t> picture = BusyPicture();
    for (auto _ : state) {
      ++picture[0];
      renderer.BeginFrame(viewport, offscreen.Context());
      renderer.ClearColour();
      renderer.ClearDepth();
      renderer.SetAlphaBlending(Renderer::BlendOff);
      for (const Quad* bar : {&left, &right}) {
        backgroundMaterial.Bind(bar->GetTransform(), camera.GetViewMatrix(), renderer.GetProjectionMatrix());
        renderer.DrawVertexBuffer(bar->GetVertexBuffer(), bar->GetIndexBuffer());
        backgroundMaterial.Unbind();
      }
      presentation.Render(renderer, camera, picture.data());
      glFinish();
      renderer.EndFrame();
    }
  }
}

BENCHMARK(BM_PictureUpload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentedFrame)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace
