#pragma once

#include <SDL2/SDL.h>

#include <initializer_list>
#include <vector>

#include "tests/render/offscreen_renderer.h"
#include "vyr/gui/gui.h"
#include "vyr/input/keyboard.h"

namespace gui_test {

// A GUI on an offscreen window, updated frame by frame with the keys held that each frame gives.
struct GuiFrames {
  static constexpr int32_t kWidth = 640;
  static constexpr int32_t kHeight = 480;
  static constexpr float kFrameTime = 1.0f / 60.0f;

  // One frame with these keys held (by scancode).
  void Step(std::initializer_list<SDL_Scancode> held = {}, vyr::input::Gamepad* gamepad = nullptr) {
    std::vector<uint8_t> state(SDL_NUM_SCANCODES, 0);
    for (SDL_Scancode scancode : held) state[scancode] = 1;
    keyboard.Update(state.data());
    gui.Update(kFrameTime, &keyboard, nullptr, gamepad);
  }
  // A key pressed for one frame and released in the next.
  void Press(SDL_Scancode key) {
    Step({key});
    Step();
  }
  // A few frames with nothing held: new windows appear and take the focus.
  void Settle() {
    for (int i = 0; i < 3; ++i) Step();
  }
  void Draw() {
    offscreen.renderer->BeginFrame(viewport, offscreen.Context());
    offscreen.renderer->ClearColour();
    offscreen.renderer->ClearDepth();
    gui.Render(*offscreen.renderer, viewport);
    offscreen.renderer->EndFrame();
  }

  render_test::OffscreenRenderer offscreen{kWidth, kHeight};
  vyr::render::Viewport viewport{kWidth, kHeight, vyr::render::Viewport::OrthographicPixels};
  vyr::gui::GUI gui{kWidth, kHeight};
  vyr::input::Keyboard keyboard;
};

}  // namespace gui_test
