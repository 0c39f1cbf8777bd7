// The console picture as the player sees it, drawn by the frame presentation into a window on
// real OpenGL and read back: its size and place for two window shapes, the scanlines in its
// texture, and the picture shown last drawn again when no new one comes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/picture.h"
#include "game/frame_presentation.h"
#include "tests/render/offscreen_renderer.h"
#include "vyr/render/entity.h"
#include "vyr/render/viewport.h"

namespace {

using namespace vyr::render;

constexpr int32_t kTextureRows = kPictureShownLines * FramePresentation::kRowsPerLine;

// A console picture of one colour.
std::vector<uint32_t> Picture(uint32_t colour) {
  return std::vector<uint32_t>(static_cast<size_t>(kPictureMaxWidth) * kPictureShownLines, colour);
}

// A window of the given size presenting pictures as the application does: black clear colour, the
// pixel projection, the camera at the window's bottom-left corner. One at a time: textures are
// released in the context that is current when they go.
class Presented {
 public:
  Presented(int32_t width, int32_t height, float scanlineAlpha)
      : offscreen_(width, height), viewport_(width, height, Viewport::OrthographicPixels), presentation_(height) {
    camera_.SetPosition({-width / 2.0f, -height / 2.0f, 0.1f});
    presentation_.Rebuild(height, scanlineAlpha);
  }

  // Null: no new picture, the last one again.
  void Present(const std::vector<uint32_t>* picture) {
    RendererOpenGL& renderer = *offscreen_.renderer;
    renderer.BeginFrame(viewport_, offscreen_.Context());
    renderer.ClearColour();
    renderer.ClearDepth();
    presentation_.Render(renderer, camera_, picture != nullptr ? picture->data() : nullptr);
    renderer.EndFrame();
  }

  uint32_t PixelAt(int32_t x, int32_t y) { return offscreen_.PixelAt(x, y); }

  // Column x of every texture row, 0x00RRGGBB.
  std::vector<uint32_t> TextureColumn(int32_t x) {
    std::vector<uint32_t> rows(static_cast<size_t>(kPictureMaxWidth) * kTextureRows);
    presentation_.GetTexture().GetPixels({0, 0}, {static_cast<int32_t>(kPictureMaxWidth), kTextureRows}, Texture::BGRA,
                                         24, rows.data());
    std::vector<uint32_t> column;
    for (int32_t row = 0; row < kTextureRows; ++row) {
      column.push_back(rows[static_cast<size_t>(row) * kPictureMaxWidth + x] & 0xFFFFFF);
    }
    return column;
  }

  FramePresentation& Presentation() { return presentation_; }

 private:
  render_test::OffscreenRenderer offscreen_;
  Viewport viewport_;
  Camera camera_;
  FramePresentation presentation_;
};

constexpr uint32_t kColour = 0x406080;

// At 1920 × 1080 the picture is 1512 × 1080, centred: 204 columns of background at each side,
// and scaled without smoothing, its edge columns are the picture's own colour.
TEST(FramePresentation, WideWindowShowsThePictureCentredAtOnePointFourToOne) {
  Presented window(1920, 1080, 0.0f);
  const std::vector<uint32_t> picture = Picture(kColour);
  window.Present(&picture);
  for (int32_t y : {0, 540, 1079}) {
    EXPECT_EQ(window.PixelAt(203, y), 0u) << y;
    EXPECT_EQ(window.PixelAt(204, y), kColour) << y;
    EXPECT_EQ(window.PixelAt(960, y), kColour) << y;
    EXPECT_EQ(window.PixelAt(1715, y), kColour) << y;
    EXPECT_EQ(window.PixelAt(1716, y), 0u) << y;
  }
}

// At 800 × 600 the picture is 840 wide: 20 columns of it fall outside at each side, so the
// window's edges show the picture's inner columns.
TEST(FramePresentation, NarrowWindowLetsThePictureOverflowAtTheSides) {
  Presented window(800, 600, 0.0f);
  const std::vector<uint32_t> picture = Picture(kColour);
  window.Present(&picture);
  EXPECT_EQ(window.Presentation().GetPictureQuad().GetVertexBuffer().GetPosition(0).x, -420.0f);
  for (int32_t x : {0, 400, 799}) EXPECT_EQ(window.PixelAt(x, 300), kColour) << x;
  EXPECT_EQ(window.PixelAt(400, 0), kColour);
  EXPECT_EQ(window.PixelAt(400, 599), kColour);
}

// Each console line is two texture rows, the first darkened by the strength: every component
// times (255 - a) / 255 with a the alpha byte of the strength (0.5 gives 127). At strength 0
// both rows are the picture's.
TEST(FramePresentation, TheFirstRowOfEachLineIsDarkenedByTheScanlineStrength) {
  const std::vector<uint32_t> picture = Picture(0xFFC880);
  {
    Presented plain(640, 448, 0.0f);
    plain.Present(&picture);
    EXPECT_EQ(plain.TextureColumn(100), std::vector<uint32_t>(kTextureRows, 0xFFC880));
    for (int32_t y = 100; y < 120; ++y) EXPECT_EQ(plain.PixelAt(320, y), 0xFFC880u) << y;
  }
  Presented darkened(640, 448, 0.5f);
  darkened.Present(&picture);
  const std::vector<uint32_t> column = darkened.TextureColumn(100);
  for (int32_t row = 0; row < kTextureRows; ++row) {
    ASSERT_EQ(column[row], row % 2 == 0 ? 0x806440u : 0xFFC880u) << "row " << row;
  }
  // On screen, 448 rows high, each texture row is one screen row.
  EXPECT_EQ(darkened.PixelAt(320, 100), 0x806440u);
  EXPECT_EQ(darkened.PixelAt(320, 101), 0xFFC880u);
}

// With no new picture the last one is drawn again, and a new strength darkens it at once.
TEST(FramePresentation, WithoutANewPictureTheLastOneIsDrawnAgain) {
  Presented window(640, 448, 0.0f);
  const std::vector<uint32_t> first = Picture(kColour);
  const std::vector<uint32_t> second = Picture(0x102030);
  window.Present(&first);
  window.Present(nullptr);
  EXPECT_EQ(window.PixelAt(320, 224), kColour);
  window.Present(&second);
  EXPECT_EQ(window.PixelAt(320, 224), 0x102030u);
  window.Presentation().FollowScanlines(0.5f);
  window.Present(nullptr);
  EXPECT_EQ(window.PixelAt(320, 224), 0x081018u);
  EXPECT_EQ(window.PixelAt(320, 225), 0x102030u);
}

}  // namespace
