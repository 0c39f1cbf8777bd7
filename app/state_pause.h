#pragma once

#include "game/settings.h"
#include "vyr/gamekit/state.h"
#include "vyr/io/file_system.h"
#include "vyr/render/window.h"

class Farrowdell;

// The pause menu's state, pushed by the game state when the player asks for the menu (Escape or
// the gamepad's Back). Leaving it (the same keys) applies the video settings and saves them, then
// pops it, and the game goes on.
//
// Menus: the settings menu and its "Resume Game" and "Quit Game" buttons, on a vyr::gui::GUI of
// this state's own, join here once the GUI layer exists; until then the pause shows the
// background alone and its Update always keeps the program running.
class StatePause : public vyr::gamekit::State {
 public:
  StatePause(Farrowdell& application, Settings* settings, vyr::gamekit::StateManager* stateManager,
             vyr::io::ResourceManager* resourceManager, vyr::io::FileSystem* fileSystem, vyr::render::Window* window);

  void Initialise() override {}
  void Shutdown() override {}
  void Pause() override {}
  void Resume() override {}
  bool Update(float deltaTime, vyr::input::Keyboard& keyboard, vyr::input::Mouse& mouse,
              vyr::input::Gamepad& gamepad) override;
  void Render(vyr::render::Renderer&, vyr::render::Camera&, vyr::render::Viewport&) override {}

 private:
  Farrowdell& application_;
  vyr::render::Window* window_;
};
