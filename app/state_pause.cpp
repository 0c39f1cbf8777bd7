/*
 * Runs the pause menu. The constructor builds one GUI whose window stack starts with the settings
 * menu, with the four buttons added under it and the save- and load-state submenus wired to the
 * game state. Initialise resizes and refreshes the menus and enables the GUI at each push. Update
 * passes input to the GUI and may leave; Render draws the game's still picture beneath it.
 */
#include "app/state_pause.h"

#include "app/farrowdell.h"
#include "app/state_game.h"
#include "game/menu_style.h"
#include "vyr/gamekit/state_manager.h"
#include "vyr/input/gamepad.h"
#include "vyr/input/keyboard.h"

using vyr::input::GamepadButton;
using vyr::input::Key;

// A menu font that does not load leaves the GUI's own.
StatePause::StatePause(Farrowdell& application, Settings* settings, vyr::gamekit::StateManager* stateManager,
                       vyr::io::ResourceManager* resourceManager, vyr::io::FileSystem* fileSystem,
                       vyr::render::Window* window)
    : State(stateManager, resourceManager),
      application_(application),
      window_(window),
      gui_(window->GetClientWidth(), window->GetClientHeight()),
      font_(gui_.LoadFont(kFontFile, kFontSize)),
      saveState_("Save State", [this](vyr::gui::Button&) { gui_.PushWindow(saveStateMenu_.get()); }),
      loadState_("Load State", [this](vyr::gui::Button&) { gui_.PushWindow(loadStateMenu_.get()); }),
      resume_("Resume Game", [this](vyr::gui::Button&) { Leave(); }),
      quit_("Quit Game", [this](vyr::gui::Button&) { keepRunning_ = false; }) {
  gui_.SetWindowTitleAlign(0.5f, 0.5f);
  settingsMenu_ = std::make_unique<MenuSettings>(&gui_, fileSystem, settings, window, font_.get(),
                                                 &application.GetOptions());
  gui_.PushWindow(settingsMenu_.get());
  // Saving keeps its submenu open. The load menu's second callback pops its own window before
  // leaving, so a load returns to the game and that submenu is not shown again at the next pause.
  saveStateMenu_ = std::make_unique<MenuStates>("Save State", &gui_, [this](int32_t slot, std::string& error) {
    return application_.GetGameState().SaveState(slot, error);
  });
  loadStateMenu_ = std::make_unique<MenuStates>(
      "Load State", &gui_,
      [this](int32_t slot, std::string& error) { return application_.GetGameState().LoadState(slot, error); },
      [this] {
        gui_.PopWindow();
        Leave();
      });
  for (MenuStates* menu : {saveStateMenu_.get(), loadStateMenu_.get()}) menu->SetFont(font_.get());
  for (vyr::gui::Button* button : {&saveState_, &loadState_, &resume_, &quit_}) {
    button->SetSize(kMenuButtonWidth, 0);
    settingsMenu_->AddWidget(button);
  }
  // Off until Initialise turns it on at a push; Shutdown turns it off at each pop.
  gui_.SetEnabled(false);
}

StatePause::~StatePause() = default;

// The GUI covers the window as it is, which after a refused switch to full screen is not the size
// the settings ask for.
void StatePause::Initialise() {
  gui_.SetDisplaySize(window_->GetClientWidth(), window_->GetClientHeight());
  settingsMenu_->Refresh();
  // Refreshed at every push, since the quick keys may have written slots during play.
  for (MenuStates* menu : {saveStateMenu_.get(), loadStateMenu_.get()}) {
    menu->Refresh(application_.GetGameState().GetStateSlots());
  }
  gui_.SetEnabled(true);
}

void StatePause::Shutdown() { gui_.SetEnabled(false); }

void StatePause::Leave() {
  application_.ApplyVideoSettings();
  stateManager_->PopState();
}

bool StatePause::Update(float deltaTime, vyr::input::Keyboard& keyboard, vyr::input::Mouse& mouse,
                        vyr::input::Gamepad& gamepad) {
  gui_.Update(deltaTime, &keyboard, &mouse, &gamepad);
  // Not after "Quit Game" has cleared keepRunning_. Not while the GUI is using the key for an open
  // list, dialog or slider. Not while another window is active.
  if (keepRunning_ && gui_.IsEnabled() && !gui_.IsInteracting() && window_->IsActive() &&
      (keyboard.KeyPressedThisFrame(Key::ESCAPE) || gamepad.ButtonPressedThisFrame(GamepadButton::Back))) {
    Leave();
  }
  return keepRunning_;
}

void StatePause::Render(vyr::render::Renderer& renderer, vyr::render::Camera& camera,
                        vyr::render::Viewport& viewport) {
  // The still game picture goes first so the menu draws over it.
  application_.GetGameState().RenderStill(renderer, camera);
  gui_.Render(renderer, viewport);
}
