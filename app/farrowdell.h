#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/play_options.h"
#include "game/settings.h"
#include "game/settings_store.h"
#include "vyr/framework/application.h"
#include "vyr/gamekit/state_manager.h"
#include "vyr/input/gamepad.h"
#include "vyr/input/keyboard.h"
#include "vyr/input/mouse.h"
#include "vyr/io/file_system.h"
#include "vyr/io/resource_manager.h"
#include "vyr/render/entity.h"
#include "vyr/render/material.h"
#include "vyr/render/primitive.h"
#include "vyr/render/renderer_opengl.h"
#include "vyr/render/texture_opengl.h"
#include "vyr/render/viewport.h"
#include "vyr/render/window_sdl.h"

class StateGame;
class StatePause;

// The program's application object: creates every service and both states in order, applies the
// video settings to the window, and runs the state stack once per main-loop iteration.
class Farrowdell : public vyr::framework::Application {
 public:
  // Where a refused switch to or from full screen leaves the window.
  static constexpr int32_t kFallbackWidth = 640;
  static constexpr int32_t kFallbackHeight = 448;

  Farrowdell();
  ~Farrowdell() override;

  // False, with one line on standard output, when there is no desktop session to show a window in.
  bool Initialise() override;
  void Shutdown() override;
  bool Update(float deltaTime) override;
  void Render() override;
  // A little less than one frame of the window's display.
  double GetFrameInterval() override;

  // Applies resolution, full screen, display and vertical sync to the window and everything
  // sized by it, then saves the settings and the options.
  void ApplyVideoSettings();

  vyr::render::WindowSDL& GetWindow() { return *window_; }
  vyr::render::Viewport& GetViewport() { return *viewport_; }
  StateGame& GetGameState() { return *gameState_; }
  StatePause& GetPauseState() { return *pauseState_; }
  Settings& GetSettings() { return settings_; }
  PlayOptions& GetOptions() { return options_; }
  bool HasBackground() const { return backgroundMaterial_ != nullptr; }

 private:
  // Viewport, camera, renderer and background follow the window's client size.
  void FollowClientSize();
  // A windowed size the display and the driver cannot show becomes the largest one they can,
  // in the settings too, and the player is told.
  void FitWindowSize();
  // Each notice the settings store has for the player, shown by the game state.
  void ShowNotices();
  // A notice of the application's own, on standard error and in the game, once per run.
  void Tell(const std::string& text);
  // Tells of the crash reports that runs since the last start left.
  void AnnounceCrashReports();

  // Declared so that, should they outlive Shutdown, each goes before what it uses.
  Settings settings_;
  PlayOptions options_;
  std::unique_ptr<vyr::io::FileSystem> fileSystem_;
  std::unique_ptr<vyr::io::ResourceManager> resourceManager_;
  std::unique_ptr<SettingsStore> settingsStore_;
  std::unique_ptr<vyr::render::WindowSDL> window_;
  std::unique_ptr<vyr::render::RendererOpenGL> renderer_;
  std::unique_ptr<vyr::render::Viewport> viewport_;
  std::unique_ptr<vyr::render::Camera> camera_;
  std::unique_ptr<vyr::input::Keyboard> keyboard_;
  std::unique_ptr<vyr::input::Mouse> mouse_;
  std::unique_ptr<vyr::input::Gamepad> gamepad_;
  std::unique_ptr<vyr::render::TextureOpenGL> backgroundTexture_;
  std::unique_ptr<vyr::render::Material> backgroundMaterial_;
  std::vector<std::unique_ptr<vyr::render::Quad>> backgroundBars_;
  vyr::gamekit::StateManager stateManager_;
  std::unique_ptr<StatePause> pauseState_;
  std::unique_ptr<StateGame> gameState_;
  // The display that ApplyVideoSettings last took a full-screen window off; none at first.
  std::optional<int32_t> lastAppliedDisplay_;
  std::set<std::string> told_;
};
