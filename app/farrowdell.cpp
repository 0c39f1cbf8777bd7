#include "app/farrowdell.h"

#include <algorithm>
#include <cstdio>

#include "app/crash_reports.h"
#include "app/state_game.h"
#include "app/state_pause.h"
#include "game/frame_presentation.h"
#include "vyr/debug/crash_folder.h"
#include "vyr/debug/debug.h"

#ifdef FARROWDELL_CRASH_TEST_HOOK
#include "app/crash_test_hook.h"
#endif

using vyr::render::Vector2;

namespace {

constexpr const char* kTitle = "FARROWDELL";
constexpr const char* kBackgroundFile = "/emu_bg.png";
constexpr const char* kIconFile = "icons/farrowdell.png";
constexpr const char* kCrashNoticeTitle = "Crash Report";
// Presenting faster than the display shows frames draws pictures no one sees. The loop is held a
// little above the display's rate, so that where vertical sync paces it the limit never waits.
constexpr double kAssumedRefreshRate = 60.0;  // when the system does not say
constexpr double kFrameRateMargin = 1.05;

// The world's origin at the centre of a window of this size: the camera sits at its bottom-left
// corner, just in front of the background.
vyr::render::Vector3 CameraPosition(int32_t width, int32_t height) {
  return {-width / 2.0f, -height / 2.0f, 0.1f};
}

// The background shows only beside the picture, which covers the window's whole height: a bar
// at each side, each showing its own part of the background picture, or none where the picture
// is as wide as the window. The pixels the picture covers are never drawn twice.
std::vector<std::unique_ptr<vyr::render::Quad>> BackgroundBars(int32_t width, int32_t height) {
  std::vector<std::unique_ptr<vyr::render::Quad>> bars;
  const float windowWidth = static_cast<float>(width);
  const float barWidth = (windowWidth - FramePresentation::PictureWidth(height)) / 2.0f;
  if (barWidth <= 0.0f) return bars;
  const float barShare = barWidth / windowWidth;  // of the background picture's width
  for (const float side : {-1.0f, 1.0f}) {
    auto bar = std::make_unique<vyr::render::Quad>(vyr::render::Quad::PlaneXY, Vector2{barWidth / 2.0f, height / 2.0f});
    bar->SetPosition({side * (windowWidth - barWidth) / 2.0f, 0.0f, 0.0f});
    const float left = side < 0.0f ? 0.0f : 1.0f - barShare;
    const float right = left + barShare;
    bar->SetTexCoords({{{left, 0.0f}, {left, 1.0f}, {right, 1.0f}, {right, 0.0f}}});
    bars.push_back(std::move(bar));
  }
  return bars;
}

}  // namespace

Farrowdell::Farrowdell() : Application("Farrowdell") {}

Farrowdell::~Farrowdell() = default;

bool Farrowdell::Initialise() {
  fileSystem_ = std::make_unique<vyr::io::FileSystem>();
  resourceManager_ = std::make_unique<vyr::io::ResourceManager>();
  resourceManager_->SetResourceDirectory<vyr::render::Texture>("textures");
  settingsStore_ = std::make_unique<SettingsStore>(fileSystem_.get());
  // Before anything is loaded: a second program on the folder must not write what it read.
  settingsStore_->TakeSaveFolder();

  vyr::render::WindowSDL::SetWindowClass(FARROWDELL_WINDOW_CLASS, FARROWDELL_APP_ID);
  if (!vyr::render::WindowSDL::IsDisplayAvailable()) {
    vyr::debug::PrintLine("Farrowdell needs a desktop session (X11 or Wayland) to open its window; "
                          "farrowdell-headless plays the game without one.");
    return false;
  }
  window_ = std::make_unique<vyr::render::WindowSDL>(kTitle, settings_.resolution.width, settings_.resolution.height,
                                                      false);
  if (!window_->SetIcon(kIconFile)) vyr::debug::PrintLine(std::string("Could not load the window's icon ") + kIconFile);
  renderer_ = std::make_unique<vyr::render::RendererOpenGL>(window_->GetDeviceContext());
  const int32_t width = window_->GetClientWidth();
  const int32_t height = window_->GetClientHeight();
  viewport_ = std::make_unique<vyr::render::Viewport>(width, height, vyr::render::Viewport::OrthographicPixels);
  camera_ = std::make_unique<vyr::render::Camera>();
  viewport_->SetClearColour({0.0f, 0.0f, 0.0f, 1.0f});
  camera_->SetPosition(CameraPosition(width, height));
  if (!renderer_->Initialise()) {
    vyr::debug::PrintLine("Failed to intialise renderer - please check your graphics device drivers");
    return false;
  }

  keyboard_ = std::make_unique<vyr::input::Keyboard>();
  mouse_ = std::make_unique<vyr::input::Mouse>();
  gamepad_ = std::make_unique<vyr::input::Gamepad>();

  pauseState_ = std::make_unique<StatePause>(*this, &settings_, &stateManager_, resourceManager_.get(),
                                             fileSystem_.get(), window_.get());
  gameState_ = std::make_unique<StateGame>(&stateManager_, resourceManager_.get(), &settings_, *settingsStore_,
                                           width, height, window_.get(), pauseState_.get());
  stateManager_.PushState(gameState_.get());
  ShowConsoleInCrashReports(gameState_->GetConsole());
#ifdef FARROWDELL_CRASH_TEST_HOOK
  ArmCrashTestHook(gameState_->GetConsole());
#endif

  // A first run follows the desktop: full screen at the size of the display.
  if (!settingsStore_->LoadSettings(settings_)) {
    settings_ = Settings{};
    settings_.resolution = {window_->GetDisplayWidth(settings_.displayIdx),
                            window_->GetDisplayHeight(settings_.displayIdx)};
    settings_.fullscreen = true;
    settingsStore_->SaveSettings(settings_);
  }
  // As the settings: a first run writes the defaults, and a file that could not be read whole is
  // kept aside before the options it yielded are written in its place.
  if (!settingsStore_->LoadOptions(options_)) settingsStore_->SaveOptions(options_);
  gameState_->UseOptions(&options_);
  ApplyVideoSettings();

  backgroundTexture_ = std::make_unique<vyr::render::TextureOpenGL>();
  if (backgroundTexture_->Load(resourceManager_->GetResourceDirectory<vyr::render::Texture>() + kBackgroundFile)) {
    backgroundMaterial_ = std::make_unique<vyr::render::Material>();
    backgroundMaterial_->SetDiffuseColour({1.0f, 1.0f, 1.0f, 1.0f});
    backgroundMaterial_->AddTexture(backgroundTexture_.get());
    backgroundBars_ = BackgroundBars(window_->GetClientWidth(), window_->GetClientHeight());
  }
  window_->ShowCursor(false);

  vyr::debug::PrintLine("\nF A R R O W D E L L");
  vyr::debug::PrintLine("Farrowdell for PC. Copyright (c) the Farrowdell PC developers. All rights reserved.");
  vyr::debug::PrintLine("https://farrowdell.example/\n");
  ShowNotices();
  AnnounceCrashReports();
  return true;
}

// Said where the player sees it and on standard output, where a terminal or a log keeps it (at
// once: the game may run for hours before its output is flushed otherwise).
void Farrowdell::AnnounceCrashReports() {
  const std::vector<std::string> reports = vyr::debug::TakeUnannouncedCrashReports();
  if (reports.empty()) return;
  const std::string notice = CrashReportNotice(reports);
  vyr::debug::PrintLine(notice);
  std::fflush(stdout);
  gameState_->ShowNotice(notice, kCrashNoticeTitle);
}

// What the settings store had to say about the save files reaches the player in the game.
void Farrowdell::ShowNotices() {
  for (const std::string& notice : settingsStore_->TakeNotices()) gameState_->ShowNotice(notice);
}

void Farrowdell::Tell(const std::string& text) {
  if (!told_.insert(text).second) return;
  std::fprintf(stderr, "%s\n", text.c_str());
  if (gameState_ != nullptr) gameState_->ShowNotice(text);
}

// Messages are pumped before the devices are read: SDL's key and controller state is what the
// pump has brought in, so input reaches the states in the same iteration.
bool Farrowdell::Update(float deltaTime) {
  const bool windowOpen = window_->PumpMessages();
  keyboard_->Update();
  mouse_->Update();
  gamepad_->Update();
  const bool statesRunning = stateManager_.Update(deltaTime, *keyboard_, *mouse_, *gamepad_);
  ShowNotices();
  return windowOpen && statesRunning;
}

void Farrowdell::Render() {
  renderer_->BeginFrame(*viewport_, window_->GetDeviceContext());
  renderer_->ClearColour();
  renderer_->ClearDepth();
  for (const auto& bar : backgroundBars_) {
    backgroundMaterial_->Bind(bar->GetTransform(), camera_->GetViewMatrix(), renderer_->GetProjectionMatrix());
    renderer_->SetAlphaBlending(vyr::render::Renderer::BlendOff);
    renderer_->DrawVertexBuffer(bar->GetVertexBuffer(), bar->GetIndexBuffer());
    backgroundMaterial_->Unbind();
  }
  stateManager_.Render(*renderer_, *camera_, *viewport_);
  renderer_->SwapBuffers();
  renderer_->EndFrame();
}

double Farrowdell::GetFrameInterval() {
  const int32_t refreshRate = window_ != nullptr ? window_->GetRefreshRate() : 0;
  return 1.0 / ((refreshRate > 0 ? refreshRate : kAssumedRefreshRate) * kFrameRateMargin);
}

void Farrowdell::FollowClientSize() {
  const int32_t width = window_->GetClientWidth();
  const int32_t height = window_->GetClientHeight();
  viewport_->Resize(width, height);
  camera_->SetPosition(CameraPosition(width, height));
  renderer_->OnResize(width, height);
  if (backgroundMaterial_ != nullptr) backgroundBars_ = BackgroundBars(width, height);
}

void Farrowdell::FitWindowSize() {
  using Size = Settings::Resolution;
  const Size asked = settings_.resolution;
  const Size driver = {renderer_->GetMaxViewportWidth(), renderer_->GetMaxViewportHeight()};
  Size display = {window_->GetDisplayWidth(settings_.displayIdx), window_->GetDisplayHeight(settings_.displayIdx)};
  if (display.width < 1 || display.height < 1) display = driver;  // a display the system cannot measure
  const auto exceeds = [&](Size limit) { return asked.width > limit.width || asked.height > limit.height; };
  const auto text = [](Size size) { return std::to_string(size.width) + " x " + std::to_string(size.height); };
  std::string why;
  if (exceeds(driver)) why = "more than the graphics driver can draw (" + text(driver) + ")";
  if (exceeds(display)) why = "larger than the display (" + text(display) + ")";
  if (why.empty()) return;
  settings_.resolution = {std::min({asked.width, driver.width, display.width}),
                          std::min({asked.height, driver.height, display.height})};
  Tell("The window size in the settings, " + text(asked) + ", is " + why + "; the game uses a window of " +
       text(settings_.resolution) + ".");
}

// A switch to or from full screen that the system refuses leaves a framed 640 × 448 window, and
// everything sized by the window follows it there too.
void Farrowdell::ApplyVideoSettings() {
  if (window_ != nullptr && renderer_ != nullptr) {
    if (!settings_.fullscreen) FitWindowSize();
    const int32_t display = settings_.displayIdx;
    const int32_t width = settings_.fullscreen ? window_->GetDisplayWidth(display) : settings_.resolution.width;
    const int32_t height = settings_.fullscreen ? window_->GetDisplayHeight(display) : settings_.resolution.height;
    if (window_->IsFullscreen() && lastAppliedDisplay_ != display) {
      window_->SetFullscreen(false, display);
      lastAppliedDisplay_ = display;
    }
    if (window_->Resize(width, height, !settings_.fullscreen)) {
      if (window_->IsFullscreen() != settings_.fullscreen && !window_->SetFullscreen(settings_.fullscreen, display)) {
        window_->Resize(kFallbackWidth, kFallbackHeight, true);
        Tell(std::string("The system refused to ") +
             (settings_.fullscreen ? "show the game full screen on display " + std::to_string(display)
                                   : "take the game out of full screen") +
             "; it runs in a window of " + std::to_string(kFallbackWidth) + " x " + std::to_string(kFallbackHeight) +
             ". The video settings in the pause menu choose another display or a window.");
      }
      FollowClientSize();
    }
    renderer_->EnableVSync(settings_.vsync);
  }
  if (gameState_ != nullptr) gameState_->rebuildPresentation();
  settingsStore_->SaveSettings(settings_);
  settingsStore_->SaveOptions(options_);
}

// The game state goes first: it stops the emulation threads. The background's texture is
// released while the renderer's context still exists.
void Farrowdell::Shutdown() {
  gameState_.reset();
  pauseState_.reset();
  gamepad_.reset();
  mouse_.reset();
  keyboard_.reset();
  window_->SetFullscreen(false, 0);
  backgroundBars_.clear();
  backgroundMaterial_.reset();
  backgroundTexture_.reset();
  camera_.reset();
  viewport_.reset();
  renderer_.reset();
  window_.reset();
  settingsStore_.reset();
  resourceManager_.reset();
  fileSystem_.reset();
}
