// The console picture as the player sees it, drawn by the frame presentation into a window on
// real OpenGL and read back: its size and place for two window shapes, the part of the frame
// buffer it shows, the scanline overlay and the ring of picture textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/frame_presentation.h"
#include "tests/render/offscreen_renderer.h"
#include "vyr/render/entity.h"
#include "vyr/render/viewport.h"
#include "vyr/thread/critical_section.h"

namespace {

using namespace vyr::render;

constexpr int32_t kCanvasWidth = 912, kCanvasHeight = 524;
constexpr int32_t kFrameWidth = 1824, kFrameHeight = 1048;

// The frame buffer of a console: one colour over the active display (canvas 128..447 across,
// 128..351 down, at 2 × 2) and another around it.
std::vector<uint32_t> FrameBuffer(uint32_t active, uint32_t border) {
  std::vector<uint32_t> frame(static_cast<size_t>(kFrameWidth) * kFrameHeight, border);
  for (int32_t y = 256; y < 704; ++y) {
    for (int32_t x = 256; x < 896; ++x) frame[static_cast<size_t>(y) * kFrameWidth + x] = active;
  }
  return frame;
}

// A window of the given size presenting frames as the application does: black clear colour, the
// pixel projection, the camera at the window's bottom-left corner. One at a time: textures are
// released in the context that is current when they go.
class Presented {
 public:
  Presented(int32_t width, int32_t height, float scanlineAlpha)
      : offscreen_(width, height),
        viewport_(width, height, Viewport::OrthographicPixels),
        presentation_(kCanvasWidth, kCanvasHeight, height),
        scanlineAlpha_(scanlineAlpha) {
    camera_.SetPosition({-width / 2.0f, -height / 2.0f, 0.1f});
    presentation_.Rebuild(height, scanlineAlpha);
  }

  void Present(const std::vector<uint32_t>& frame) {
    RendererOpenGL& renderer = *offscreen_.renderer;
    renderer.BeginFrame(viewport_, offscreen_.Context());
    renderer.ClearColour();
    renderer.ClearDepth();
    presentation_.Render(renderer, camera_, frameLock_, frame.data(), scanlineAlpha_);
    renderer.EndFrame();
  }

  uint32_t PixelAt(int32_t x, int32_t y) { return offscreen_.PixelAt(x, y); }
  FramePresentation& Presentation() { return presentation_; }

 private:
  render_test::OffscreenRenderer offscreen_;
  Viewport viewport_;
  Camera camera_;
  FramePresentation presentation_;
  vyr::thread::CriticalSection frameLock_;
  float scanlineAlpha_;
};

constexpr uint32_t kActive = 0x406080;
constexpr uint32_t kBorder = 0xE0E0E0;

// At 1920 × 1080 the picture is 1512 × 1080, centred: 204 columns of background at each side.
// It shows the active display; only the outermost pixels, filtered across the picture's edge,
// take a little of the canvas beyond it.
TEST(FramePresentation, WideWindowShowsThePictureCentredAtOnePointFourToOne) {
  Presented window(1920, 1080, 0.0f);
  window.Present(FrameBuffer(kActive, kBorder));
  for (int32_t y : {2, 540, 1077}) {
    EXPECT_EQ(window.PixelAt(203, y), 0u) << y;
    EXPECT_NE(window.PixelAt(204, y), 0u) << y;
    EXPECT_EQ(window.PixelAt(206, y), kActive) << y;
    EXPECT_EQ(window.PixelAt(960, y), kActive) << y;
    EXPECT_EQ(window.PixelAt(1713, y), kActive) << y;
    EXPECT_NE(window.PixelAt(1715, y), 0u) << y;
    EXPECT_EQ(window.PixelAt(1716, y), 0u) << y;
  }
}

// At 800 × 600 the picture is 840 wide: 20 columns of it fall outside at each side, so the
// window's edges show the picture's inner columns.
TEST(FramePresentation, NarrowWindowLetsThePictureOverflowAtTheSides) {
  Presented window(800, 600, 0.0f);
  window.Present(FrameBuffer(kActive, kBorder));
  EXPECT_EQ(window.Presentation().GetPictureQuad().GetVertexBuffer().GetPosition(0).x, -420.0f);
  for (int32_t x : {0, 400, 799}) EXPECT_EQ(window.PixelAt(x, 300), kActive) << x;
  EXPECT_EQ(window.PixelAt(400, 2), kActive);
  EXPECT_EQ(window.PixelAt(400, 597), kActive);
}

// The overlay darkens the first of every two frame-buffer rows, 0 to 1044 of 1048, with the alpha
// byte of the strength (0.5 gives 127); at strength 0 nothing is drawn over the picture.
TEST(FramePresentation, ScanlineOverlay) {
  const std::vector<uint32_t> white = FrameBuffer(0xFFFFFF, 0xFFFFFF);
  {
    Presented plain(640, 448, 0.0f);
    plain.Present(white);
    for (int32_t y = 100; y < 120; ++y) EXPECT_EQ(plain.PixelAt(320, y), 0xFFFFFFu) << y;
  }
  Presented overlaid(640, 448, 0.5f);
  std::vector<uint32_t> rows(static_cast<size_t>(kFrameWidth) * kFrameHeight);
  overlaid.Presentation().GetScanlineTexture().GetPixels({0, 0}, {kFrameWidth, kFrameHeight}, 3, 24, rows.data());
  auto alphaOfRow = [&](int32_t row) { return rows[static_cast<size_t>(row) * kFrameWidth + 100] >> 24; };
  EXPECT_EQ(alphaOfRow(0), 127u);
  EXPECT_EQ(alphaOfRow(1), 0u);
  EXPECT_EQ(alphaOfRow(1044), 127u);
  EXPECT_EQ(alphaOfRow(1045), 0u);
  EXPECT_EQ(alphaOfRow(1046), 0u);
  EXPECT_EQ(rows[0] & 0xFFFFFF, 0u);

  overlaid.Present(white);
  uint32_t darkest = 0xFF;
  for (int32_t y = 100; y < 120; ++y) darkest = std::min(darkest, overlaid.PixelAt(320, y) & 0xFF);
  EXPECT_LT(darkest, 0xC0u);
}

// Each presented frame goes into the next of six textures; the seventh uses the first again.
TEST(FramePresentation, SeventhFrameReusesTheFirstRingTexture) {
  Presented window(640, 448, 0.0f);
  for (uint32_t frame = 1; frame <= 7; ++frame) {
    EXPECT_EQ(window.Presentation().GetRingIndex(), static_cast<int32_t>((frame - 1) % 6));
    window.Present(FrameBuffer(frame, frame));
  }
  for (int32_t ring = 0; ring < 6; ++ring) {
    uint32_t pixel = 0;
    window.Presentation().GetRingTexture(ring).GetPixels({500, 500}, {1, 1}, 3, 24, &pixel);
    EXPECT_EQ(pixel & 0xFFFFFF, ring == 0 ? 7u : static_cast<uint32_t>(ring + 1)) << ring;
  }
  EXPECT_EQ(window.PixelAt(320, 224), 7u);
}

}  // namespace
