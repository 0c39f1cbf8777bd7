// Misuse of the render layer stops the program with the message that names it. Each case runs in
// a child process that makes its own window, from a parent that never starts SDL.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/render/offscreen_renderer.h"
#include "tests/support/child_process.h"
#include "vyr/render/primitive.h"
#include "vyr/render/texture_opengl.h"
#include "vyr/render/viewport.h"

namespace {

using namespace vyr::render;

// The misuse runs in a child process, so a stop ends only the child and the next case still runs.
// A case passes when the child ended in failure and the message, with its newline, is the very end
// of what the child printed: the same text printed earlier and followed by other output does not
// count.
void ExpectFatal(const std::string& message, const std::function<void(render_test::OffscreenRenderer&)>& misuse) {
  const test_support::ChildResult child = test_support::RunInChild([&] {
    // The window and renderer belong to the child alone, so each case starts from a renderer that
    // nothing has locked or drawn with.
    render_test::OffscreenRenderer offscreen(64, 64);
    misuse(offscreen);
  });
  EXPECT_TRUE(test_support::EndedInFailure(child.status)) << message;
  EXPECT_TRUE(child.output.ends_with(message + "\n")) << child.output;
}

TEST(RenderFatal, ContextLockRules) {
  // Nothing in this child has locked the context, so this unlock has no lock to release.
  ExpectFatal("Bad OpenGL context lock count", [](auto& offscreen) { offscreen.renderer->UnlockGLContext(); });
  ExpectFatal("RendererOpenGL::LockGLContext() - Cannot change device context when locked", [](auto& offscreen) {
    offscreen.renderer->LockGLContext(offscreen.Context());
    // The address of a local int serves only as a device context that differs from the window's,
    // while the window's is still locked.
    int otherWindow = 0;
    offscreen.renderer->LockGLContext(&otherWindow);
  });
  // A clear with no frame begun and no lock taken.
  ExpectFatal("OpenGL context is not locked", [](auto& offscreen) { offscreen.renderer->ClearColour(); });
}

TEST(RenderFatal, DrawingPatternsTheDrawCannotTake) {
  // The frame is begun first, so the context is locked and the stop comes from the draw rather
  // than from the lock rule above.
  ExpectFatal("Invalid number of vertices", [](auto& offscreen) {
    VertexBuffer lines(VertexBuffer::Lines);
    lines.AddDefaultLayout();
    offscreen.renderer->BeginFrame(Viewport(64, 64, Viewport::OrthographicPixels), offscreen.Context());
    const uint32_t indices[] = {0, 1};
    offscreen.renderer->DrawVertexBuffer(lines, indices);
  });
  ExpectFatal("Invalid vertex pattern", [](auto& offscreen) {
    // Pattern 9 is one the draw has no case for, so it stops on the pattern rather than on the
    // vertex count.
    VertexBuffer unknown(static_cast<VertexBuffer::Pattern>(9));
    offscreen.renderer->BeginFrame(Viewport(64, 64, Viewport::OrthographicPixels), offscreen.Context());
    offscreen.renderer->DrawVertexBuffer(unknown);
  });
}

TEST(RenderFatal, ShapesAndViewports) {
  // A quad has vertices 0 to 3, so id 4 is one past its last.
  ExpectFatal("Bad vertex id", [](auto&) { Quad(Quad::PlaneXY, {1, 1}).GetVertexBuffer().GetPosition(4); });
  ExpectFatal("VertexBuffer::AddLayoutElement() Element already added", [](auto&) {
    VertexBuffer buffer;
    buffer.AddDefaultLayout();
    // The default layout already holds the colour slot, so adding it again is refused.
    buffer.AddLayoutElement({{VertexBuffer::ColourSlot, VertexBuffer::Byte, 4}});
  });
  ExpectFatal("Viewport::Viewport() - Bad width/height", [](auto&) { Viewport(0, 10, Viewport::OrthographicPixels); });
  ExpectFatal("Viewport::Resize() - Bad width/height",
              [](auto&) { Viewport(10, 10, Viewport::OrthographicPixels).Resize(10, -1); });
}

TEST(RenderFatal, TextureSettingsTheDeviceHasNoneFor) {
  // OpenGL's magnify filter takes only nearest or linear, with no mipmap mode.
  ExpectFatal("Unsupported magnify filter mode", [](auto&) {
    TextureOpenGL texture;
    texture.Create(4, 4, Texture::RGBA, Texture::RGBA, 24, false, false, nullptr);
    texture.SetMagnifyFilter(Texture::LinearMipmapLinear);
  });
  ExpectFatal("Unsupported texture data format", [](auto&) {
    TextureOpenGL texture;
    // 12 bits per pixel is a depth the texture has no data format for.
    texture.Create(4, 4, Texture::RGBA, Texture::RGBA, 12, false, false, nullptr);
  });
}

}  // namespace
