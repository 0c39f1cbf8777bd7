/*
 * Keeps a stack of state pointers it does not own. A push pauses the old top before initialising
 * the new one, and a pop shuts the top down before resuming the one beneath it. Update records the
 * top in current_, and Render draws current_, so Render draws nothing before the first Update.
 */
#include "vyr/gamekit/state_manager.h"

#include "vyr/debug/debug.h"

namespace vyr::gamekit {

void StateManager::PushState(State* state) {
  if (!stack_.empty()) stack_.back()->Pause();
  state->Initialise();
  stack_.push_back(state);
}

void StateManager::PopState() {
  if (stack_.empty()) vyr::debug::ErrorLine("StateManager::PopState() - State stack is empty");
  stack_.back()->Shutdown();
  stack_.pop_back();
  if (!stack_.empty()) stack_.back()->Resume();
}

bool StateManager::Update(float deltaTime, vyr::input::Keyboard& keyboard, vyr::input::Mouse& mouse,
                          vyr::input::Gamepad& gamepad) {
  if (stack_.empty()) {
    current_ = nullptr;
    return true;
  }
  current_ = stack_.back();
  return current_->Update(deltaTime, keyboard, mouse, gamepad);
}

void StateManager::Render(vyr::render::Renderer& renderer, vyr::render::Camera& camera,
                          vyr::render::Viewport& viewport) {
  if (current_) current_->Render(renderer, camera, viewport);
}

}  // namespace vyr::gamekit
