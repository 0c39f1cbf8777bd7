#pragma once

namespace vyr::input {
class Keyboard;
class Mouse;
class Gamepad;
}  // namespace vyr::input

namespace vyr::render {
class Renderer;
class Camera;
class Viewport;
}  // namespace vyr::render

namespace vyr::io {
class ResourceManager;
}  // namespace vyr::io

namespace vyr::gamekit {

class StateManager;

// One screen of the program (the game, the pause menu). Its owner keeps it alive; the state
// stack only points at it.
class State {
 public:
  State(StateManager* stateManager, vyr::io::ResourceManager* resourceManager)
      : stateManager_(stateManager), resourceManager_(resourceManager) {}
  virtual ~State() = default;

  virtual void Initialise() = 0;  // pushed
  virtual void Shutdown() = 0;    // popped
  virtual void Pause() = 0;       // another state pushed on top
  virtual void Resume() = 0;      // top again after a pop
  virtual bool Update(float deltaTime, vyr::input::Keyboard& keyboard, vyr::input::Mouse& mouse,
                      vyr::input::Gamepad& gamepad) = 0;
  virtual void Render(vyr::render::Renderer& renderer, vyr::render::Camera& camera,
                      vyr::render::Viewport& viewport) = 0;

 protected:
  StateManager* stateManager_;
  vyr::io::ResourceManager* resourceManager_;
};

}  // namespace vyr::gamekit
