#pragma once

#include <memory>

#include "game/menu_settings.h"
#include "game/menu_states.h"
#include "game/settings.h"
#include "vyr/gamekit/state.h"
#include "vyr/gui/button.h"
#include "vyr/gui/font.h"
#include "vyr/gui/gui.h"
#include "vyr/io/file_system.h"
#include "vyr/render/window.h"

class Farrowdell;

// The pause menu, pushed by the game state when the player asks for it (Escape or the gamepad's
// Back). The game stands still behind it: its last picture is drawn under the menu. Leaving it
// with "Resume Game", Escape or Back applies the video settings and saves the settings, then pops
// it; "Quit Game" ends the program without either. Escape and Back are left to the menu while a
// list or dialog is open in it or a slider is taken.
//
// The window stack keeps its content between pauses: a submenu left open when the menu closed is
// shown again at the next pause. The settings menu at its bottom is never popped. Below the
// settings menu's own buttons: "Save State", "Load State", "Resume Game", "Quit Game".
class StatePause : public vyr::gamekit::State {
 public:
  static constexpr int32_t kFontSize = 13;
  static constexpr const char* kFontFile = "fonts/farrowdell.ttf";

  StatePause(Farrowdell& application, Settings* settings, vyr::gamekit::StateManager* stateManager,
             vyr::io::ResourceManager* resourceManager, vyr::io::FileSystem* fileSystem, vyr::render::Window* window);
  ~StatePause() override;

  // Pushed: the menus sized for the window and refreshed from the settings, the GUI enabled.
  void Initialise() override;
  // Popped: the GUI disabled.
  void Shutdown() override;
  void Pause() override {}
  void Resume() override {}
  // False once "Quit Game" was chosen.
  bool Update(float deltaTime, vyr::input::Keyboard& keyboard, vyr::input::Mouse& mouse,
              vyr::input::Gamepad& gamepad) override;
  void Render(vyr::render::Renderer& renderer, vyr::render::Camera& camera, vyr::render::Viewport& viewport) override;

  vyr::gui::GUI& GetGUI() { return gui_; }
  MenuStates& GetSaveStateMenu() { return *saveStateMenu_; }
  MenuStates& GetLoadStateMenu() { return *loadStateMenu_; }

 private:
  void Leave();

  Farrowdell& application_;
  vyr::render::Window* window_;
  // First, so it goes last: the menus' windows and the font are drawn through it.
  vyr::gui::GUI gui_;
  std::unique_ptr<vyr::gui::Font> font_;
  std::unique_ptr<MenuSettings> settingsMenu_;
  // The game state's saved states: saving stays in the menu, a load goes back to the game.
  std::unique_ptr<MenuStates> saveStateMenu_;
  std::unique_ptr<MenuStates> loadStateMenu_;
  vyr::gui::Button saveState_;
  vyr::gui::Button loadState_;
  vyr::gui::Button resume_;
  vyr::gui::Button quit_;
  bool keepRunning_ = true;
};
