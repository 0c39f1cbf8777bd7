#pragma once

#include <vector>

#include "vyr/gamekit/state.h"

namespace vyr::gamekit {

// The stack of states: the top is updated; the state updated last is the one rendered, so a state
// pushed or popped during an update is first rendered in the next iteration.
class StateManager {
 public:
  void PushState(State* state);
  void PopState();
  bool Update(float deltaTime, vyr::input::Keyboard& keyboard, vyr::input::Mouse& mouse,
              vyr::input::Gamepad& gamepad);
  void Render(vyr::render::Renderer& renderer, vyr::render::Camera& camera, vyr::render::Viewport& viewport);

 private:
  std::vector<State*> stack_;
  State* current_ = nullptr;
};

}  // namespace vyr::gamekit
