#pragma once

#include <stdlib.h>

#include <SDL2/SDL_opengl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "vyr/render/renderer_opengl.h"
#include "vyr/render/window_sdl.h"

namespace render_test {

// A window and renderer on SDL's offscreen video driver: real OpenGL (Mesa's software renderer)
// with no X server.
struct OffscreenRenderer {
  OffscreenRenderer(int32_t width, int32_t height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    window = std::make_unique<vyr::render::WindowSDL>("test", width, height, false);
    renderer = std::make_unique<vyr::render::RendererOpenGL>(window->GetDeviceContext());
  }

  vyr::render::DeviceContext Context() { return window->GetDeviceContext(); }

  // The pixel at (x, y) of the drawn frame, counted from the top-left as on screen, as 0xRRGGBB.
  uint32_t PixelAt(int32_t x, int32_t y) {
    uint8_t rgba[4];
    glReadBuffer(GL_BACK);
    glReadPixels(x, window->GetClientHeight() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return static_cast<uint32_t>(rgba[0] << 16 | rgba[1] << 8 | rgba[2]);
  }

  std::unique_ptr<vyr::render::WindowSDL> window;
  std::unique_ptr<vyr::render::RendererOpenGL> renderer;
};

}  // namespace render_test
