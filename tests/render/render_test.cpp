// The render layer on real OpenGL: shapes and their vertex layout, the renderer's context lock
// and render states, projections, and textures with and without pixel buffers.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "tests/io/test_files.h"
#include "tests/render/offscreen_renderer.h"
#include "vyr/render/primitive.h"
#include "vyr/render/texture_opengl.h"
#include "vyr/render/viewport.h"

namespace {

using namespace vyr::render;

// 0xRRGGBB, the form OffscreenRenderer::PixelAt returns.
constexpr uint32_t kRed = 0xFF0000;

// The offsets give position 12 bytes and normal 12 bytes, texture coordinates 8, and colour the 16
// bytes from 32 to the 48-byte stride.
TEST(VertexBuffer, DefaultLayoutPutsPositionNormalTexCoordColourInA48ByteStride) {
  VertexBuffer buffer;
  buffer.AddDefaultLayout();
  EXPECT_EQ(buffer.GetLayout(VertexBuffer::PositionSlot).offset, 0);
  EXPECT_EQ(buffer.GetLayout(VertexBuffer::NormalSlot).offset, 12);
  EXPECT_EQ(buffer.GetLayout(VertexBuffer::TexCoordSlot).offset, 24);
  EXPECT_EQ(buffer.GetLayout(VertexBuffer::ColourSlot).offset, 32);
  EXPECT_EQ(buffer.GetStride(), 48);
}

TEST(Quad, CornersTextureCoordinatesAndTrianglesOfBothPlanes) {
  struct Corner {
    Vector3 position;
    Vector2 texCoord;
  };
  // The size {3, 2} is half the extent: corners at x ±3 and y ±2, ordered top-left, bottom-left,
  // bottom-right, top-right, with texture v 0 at the top.
  const std::array<Corner, 4> xy = {{{{-3, 2, 0}, {0, 0}}, {{-3, -2, 0}, {0, 1}}, {{3, -2, 0}, {1, 1}}, {{3, 2, 0}, {1, 0}}}};
  // In the XZ plane y is 0 and z takes y's place, with z -2 where v is 0.
  const std::array<Corner, 4> xz = {{{{-3, 0, -2}, {0, 0}}, {{-3, 0, 2}, {0, 1}}, {{3, 0, 2}, {1, 1}}, {{3, 0, -2}, {1, 0}}}};
  const struct {
    Quad::Plane plane;
    const std::array<Corner, 4>& corners;
    std::vector<uint32_t> indices;
  } cases[] = {{Quad::PlaneXY, xy, {0, 1, 2, 0, 2, 3}}, {Quad::PlaneXZ, xz, {0, 1, 2, 2, 3, 0}}};
  for (const auto& c : cases) {
    const Quad quad(c.plane, {3, 2});
    for (int32_t i = 0; i < 4; ++i) {
      const Vector3 p = quad.GetVertexBuffer().GetPosition(i);
      const Vector2 t = quad.GetVertexBuffer().GetTexCoord(i);
      EXPECT_EQ(p.x, c.corners[i].position.x) << "plane " << c.plane << " vertex " << i;
      EXPECT_EQ(p.y, c.corners[i].position.y) << "plane " << c.plane << " vertex " << i;
      EXPECT_EQ(p.z, c.corners[i].position.z) << "plane " << c.plane << " vertex " << i;
      EXPECT_EQ(t.x, c.corners[i].texCoord.x);
      EXPECT_EQ(t.y, c.corners[i].texCoord.y);
    }
    EXPECT_EQ(quad.GetIndexBuffer(), c.indices);
  }
}

TEST(Quad, SetTexCoordsRewritesEveryVertexInOrder) {
  Quad quad(Quad::PlaneXY, {1, 1});
  // The four coordinates go to vertices 0 to 3 in turn, so vertex 1 gets the second and vertex 3
  // the fourth.
  quad.SetTexCoords({{{0.1f, 0.2f}, {0.1f, 0.7f}, {0.5f, 0.7f}, {0.5f, 0.2f}}});
  EXPECT_EQ(quad.GetVertexBuffer().GetTexCoord(1).y, 0.7f);
  EXPECT_EQ(quad.GetVertexBuffer().GetTexCoord(3).x, 0.5f);
}

// Every test of the suite shares one window and its GL state, so a render state a test changes
// stays for the tests after it unless the test sets it back.
class Renderer : public ::testing::Test {
 protected:
  // Made once for the suite and deleted once after its last test; the raw pointer lives as long as
  // the suite does.
  static void SetUpTestSuite() { offscreen_ = new render_test::OffscreenRenderer(640, 448); }
  static void TearDownTestSuite() { delete offscreen_; }

  // BeginFrame takes one lock on the window's context, which is why a test starts at a lock count
  // of 1.
  void SetUp() override { renderer().BeginFrame(viewport_, offscreen_->Context()); }
  // Releases however many locks the test left, so the next SetUp starts again from 0 and its count
  // of 1 holds.
  void TearDown() override {
    while (renderer().GetLockCount() > 0) renderer().UnlockGLContext();
  }

  static RendererOpenGL& renderer() { return *offscreen_->renderer; }

  static render_test::OffscreenRenderer* offscreen_;
  Viewport viewport_{640, 448, Viewport::OrthographicPixels};
};

render_test::OffscreenRenderer* Renderer::offscreen_ = nullptr;

TEST_F(Renderer, LocksNestOnOneDeviceContext) {
  EXPECT_EQ(renderer().GetLockCount(), 1);
  renderer().LockGLContext(offscreen_->Context());
  EXPECT_EQ(renderer().GetLockCount(), 2);
  renderer().UnlockGLContext();
  // With one of the two locks released the count is 1, so the clear is allowed; with none it stops
  // the program.
  renderer().ClearColour();  // still locked once
  renderer().UnlockGLContext();
  EXPECT_EQ(renderer().GetLockCount(), 0);
}

// A window of no pixels is refused with nothing changed, so nothing sized by the window follows
// it there; the driver's largest viewport is known, for sizing the window within it.
TEST_F(Renderer, AWindowOfNoPixelsIsRefusedAndTheLargestViewportIsKnown) {
  vyr::render::WindowSDL& window = *offscreen_->window;
  const int32_t width = window.GetClientWidth();
  const int32_t height = window.GetClientHeight();
  for (const auto& [w, h] : {std::pair{0, 0}, std::pair{-640, 448}, std::pair{640, 0}}) {
    // Each refused size returns false and leaves the client size as it was.
    EXPECT_FALSE(window.Resize(w, h, true)) << w << " x " << h;
    EXPECT_EQ(window.GetClientWidth(), width);
    EXPECT_EQ(window.GetClientHeight(), height);
  }
  // Every driver draws at least this much; Mesa's software one, 16384 x 16384.
  EXPECT_GE(renderer().GetMaxViewportWidth(), 4096);
  // Both sides of the largest viewport are checked on their own.
  EXPECT_GE(renderer().GetMaxViewportHeight(), 4096);
}

TEST_F(Renderer, RenderStateModes) {
  // Read from GL directly, not from the renderer, so the checks see what the device was told.
  auto enabled = [](GLenum capability) { return glIsEnabled(capability) == GL_TRUE; };
  auto integer = [](GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
  };

  renderer().SetAlphaBlending(vyr::render::Renderer::BlendAdditive);
  EXPECT_TRUE(enabled(GL_BLEND));
  EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE);
  // 2 names no blending mode, so the additive state stays, destination factor included.
  renderer().SetAlphaBlending(2);  // no meaning: nothing changes
  EXPECT_TRUE(enabled(GL_BLEND));
  EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE);
  renderer().SetAlphaBlending(vyr::render::Renderer::BlendTranslucent);
  EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
  renderer().SetAlphaBlending(vyr::render::Renderer::BlendOff);
  EXPECT_FALSE(enabled(GL_BLEND));

  renderer().SetFaceCulling(vyr::render::Renderer::CullFront);
  EXPECT_TRUE(enabled(GL_CULL_FACE));
  EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_FRONT);
  renderer().SetFaceCulling(vyr::render::Renderer::CullBack);
  EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);
  // 3 names no culling mode; culling stays enabled.
  renderer().SetFaceCulling(3);
  EXPECT_TRUE(enabled(GL_CULL_FACE));
  renderer().SetFaceCulling(vyr::render::Renderer::CullOff);
  EXPECT_FALSE(enabled(GL_CULL_FACE));

  renderer().SetDepthTest(vyr::render::Renderer::DepthAlways);
  EXPECT_TRUE(enabled(GL_DEPTH_TEST));
  EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_ALWAYS);
  // Keep-function enables the depth test without touching its function, so GL_ALWAYS from the line
  // before remains.
  renderer().SetDepthTest(vyr::render::Renderer::DepthKeepFunction);
  EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_ALWAYS);
  renderer().SetDepthTest(vyr::render::Renderer::DepthLessOrEqual);
  EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
  renderer().SetDepthTest(vyr::render::Renderer::DepthOff);
  EXPECT_FALSE(enabled(GL_DEPTH_TEST));
  // Depth and culling are set back to these states because later tests in the suite draw in the
  // same context.
  renderer().SetDepthTest(vyr::render::Renderer::DepthLessOrEqual);
  renderer().SetFaceCulling(vyr::render::Renderer::CullBack);
}

// Mode 2 is one unit per pixel with y upwards: a square drawn at x 10..20, y 400..410 lands in
// the window's top-left area, 38 to 48 pixels from its top.
TEST_F(Renderer, PixelProjectionMapsTheViewportWithYUpwards) {
  const Matrix4& projection = renderer().GetProjectionMatrix();
  const Vector3 bottomLeft = projection.TransformPoint({0, 0, 0});
  // The pixel projection maps 0..640 and 0..448 onto -1..1 on each axis, y growing upwards.
  const Vector3 topRight = projection.TransformPoint({640, 448, 0});
  EXPECT_FLOAT_EQ(bottomLeft.x, -1.0f);
  EXPECT_FLOAT_EQ(bottomLeft.y, -1.0f);
  EXPECT_FLOAT_EQ(topRight.x, 1.0f);
  EXPECT_FLOAT_EQ(topRight.y, 1.0f);

  VertexBuffer square(VertexBuffer::Quads);
  // Position and colour only, both as floats; the square needs no normal or texture.
  square.AddLayoutElement({{VertexBuffer::PositionSlot, VertexBuffer::Float, 3}, {VertexBuffer::ColourSlot, VertexBuffer::Float, 4}});
  square.SetVertexCount(4);
  const std::array<Vector3, 4> corners = {{{10, 400, 0}, {10, 410, 0}, {20, 410, 0}, {20, 400, 0}}};
  for (int32_t i = 0; i < 4; ++i) {
    square.SetPosition(i, corners[i]);
    square.SetColour(i, {1, 0, 0, 1});
  }
  // Culling off so the square is drawn whichever way its corners wind; back culling is set again
  // after the draw.
  renderer().SetFaceCulling(vyr::render::Renderer::CullOff);
  renderer().ClearColour();
  renderer().ClearDepth();
  renderer().DrawVertexBuffer(square);
  renderer().SetFaceCulling(vyr::render::Renderer::CullBack);
  // Window row is 448 minus projected y: the square's middle, y 405, is row 43 from the top; y 395
  // lies below the square and x 25 right of it, both left black by the clear.
  EXPECT_EQ(offscreen_->PixelAt(15, 448 - 405), kRed);
  EXPECT_EQ(offscreen_->PixelAt(15, 448 - 395), 0u);
  EXPECT_EQ(offscreen_->PixelAt(25, 448 - 405), 0u);
}

TEST_F(Renderer, ViewportOfAnUnknownModeKeepsTheStoredProjection) {
  const Matrix4 before = renderer().GetProjectionMatrix();
  // Mode 7 is no known projection, so the stored matrix stays as it was.
  renderer().SetupViewport(Viewport(100, 100, 7));
  EXPECT_EQ(renderer().GetProjectionMatrix(), before);
  renderer().SetupViewport(Viewport(100, 100, Viewport::Orthographic01));
  // In the 0..1 projection, x 1 lands on the viewport's right edge.
  EXPECT_FLOAT_EQ(renderer().GetProjectionMatrix().TransformPoint({1, 1, 0}).x, 1.0f);
}

// The console picture: 1824 × 1048 pixels of 0x00RRGGBB, stored as BGRA with 24 bits per pixel,
// four bytes each.
TEST_F(Renderer, PictureTextureTakesTheWholeFrameBufferThroughItsPixelBufferFrameAfterFrame) {
  constexpr int32_t kWidth = 1824, kHeight = 1048;
  TextureOpenGL texture;
  ASSERT_TRUE(texture.Create(kWidth, kHeight, Texture::BGRA, Texture::BGRA, 24, false, true, nullptr));
  EXPECT_TRUE(texture.HasPixelBuffer());
  // 1824 × 1048 pixels at four bytes each: 1 911 552 × 4 = 7 646 208 bytes.
  EXPECT_EQ(texture.GetImageSize(), 7646208u);

  std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
  // The pass number changes every pixel from frame to frame, so a read that found an earlier frame
  // in the pixel buffer would fail.
  for (uint32_t pass = 0; pass < 3; ++pass) {
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint32_t>(i * 2654435761u + pass) & 0xFFFFFF;
    texture.SetPixels(Texture::BGRA, false, frame.data());
    std::array<uint32_t, 3 * 2> corner{};
    // The bottom-right 3 × 2 pixels are the last ones of the frame, so reading them shows the
    // whole frame arrived.
    texture.GetPixels({kWidth - 3, kHeight - 2}, {3, 2}, Texture::BGRA, 24, corner.data());
    for (int32_t row = 0; row < 2; ++row) {
      for (int32_t column = 0; column < 3; ++column) {
        EXPECT_EQ(corner[row * 3 + column], frame[(kHeight - 2 + row) * static_cast<size_t>(kWidth) + kWidth - 3 + column])
            << "pass " << pass;
      }
    }
  }
}

TEST_F(Renderer, TextureWithoutPixelBufferTakesPixelsDirectly) {
  TextureOpenGL texture;
  const std::array<uint32_t, 4> pixels = {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00};
  ASSERT_TRUE(texture.Create(2, 2, Texture::BGRA, Texture::BGRA, 24, false, false, nullptr));
  EXPECT_FALSE(texture.HasPixelBuffer());
  texture.SetPixels(Texture::BGRA, false, pixels.data());
  std::array<uint32_t, 4> back{};
  texture.GetPixels({0, 0}, {2, 2}, Texture::BGRA, 24, back.data());
  // The full 32-bit values are compared, so the top byte comes back as it was given although the
  // depth is 24.
  EXPECT_EQ(back, pixels);
}

TEST_F(Renderer, TextureLoadsAPngAndReportsAFileThatDoesNotDecode) {
  test_files::TempFolder folder;
  // A 3 × 2 picture of one colour: red 10, green 20, blue 30, alpha 255.
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(image, nullptr, SDL_MapRGBA(image->format, 10, 20, 30, 255));
  ASSERT_EQ(IMG_SavePNG(image, (folder / "picture.png").c_str()), 0);
  SDL_FreeSurface(image);

  TextureOpenGL texture;
  ASSERT_TRUE(texture.Load(folder / "picture.png"));
  EXPECT_EQ(texture.GetWidth(), 3);
  EXPECT_EQ(texture.GetHeight(), 2);
  // Read back as it was stored: 32-bit integers with red in the top byte.
  uint32_t texel = 0;
  texture.GetPixels({2, 1}, {1, 1}, Texture::RGBA, 32, &texel);
  // 0x0A, 0x14, 0x1E, 0xFF are 10, 20, 30 and 255 from the top byte down.
  EXPECT_EQ(texel, 0x0A141EFFu);

  // Stdout is captured for this load only, so the search sees just its log line with the path and
  // the reason IMG_Load gave.
  testing::internal::CaptureStdout();
  TextureOpenGL missing;
  EXPECT_FALSE(missing.Load(folder / "missing.png"));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("TextureOpenGL::Load() - Error loading " + (folder / "missing.png") +
                                                        ", IMG_Load() failed with: "),
            std::string::npos);
}

// A picture wider than the device's largest texture would give a texture without a picture: it
// is refused with a log line, a PNG from its header before it is decoded, another kind once
// decoded.
TEST_F(Renderer, TextureRefusesAPictureLargerThanTheDeviceTakes) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  ASSERT_GT(largest, 0);
  test_files::TempFolder folder;
  // One pixel wider than GL_MAX_TEXTURE_SIZE, and one pixel high, so only the width is over the
  // limit.
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, largest + 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_EQ(IMG_SavePNG(image, (folder / "wide.png").c_str()), 0);
  ASSERT_EQ(SDL_SaveBMP(image, (folder / "wide.bmp").c_str()), 0);
  SDL_FreeSurface(image);
  // Each file kind must give the same line, naming the size as width × height.
  for (const char* name : {"wide.png", "wide.bmp"}) {
    testing::internal::CaptureStdout();
    TextureOpenGL texture;
    EXPECT_FALSE(texture.Load(folder / name)) << name;
    EXPECT_NE(testing::internal::GetCapturedStdout().find("TextureOpenGL::Load() - Error loading " + (folder / name) +
                                                          ", its " + std::to_string(largest + 1) +
                                                          " x 1 pixels are more than the device's largest texture"),
              std::string::npos)
        << name;
  }
}

}  // namespace
