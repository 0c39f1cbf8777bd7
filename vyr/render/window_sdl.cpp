#include "vyr/render/window_sdl.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_syswm.h>
#include <stdlib.h>

#include "vyr/debug/debug.h"

namespace vyr::render {

namespace {

constexpr int32_t kPrimaryDisplay = 0;

bool IsDisplay(int32_t index) { return index >= 0 && index < SDL_GetNumVideoDisplays(); }

SDL_Rect DisplayBounds(int32_t index) {
  SDL_Rect bounds{0, 0, 0, 0};
  SDL_GetDisplayBounds(IsDisplay(index) ? index : kPrimaryDisplay, &bounds);
  return bounds;
}

// The drawing surface's format: asked for before the window exists, as the window is made for it.
// No depth or stencil buffer: everything the program draws is flat, in the order drawn, and a
// software renderer would otherwise clear and test a depth value at every pixel of every frame.
void RequestSurfaceFormat() {
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, 32);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// SDL's video subsystem, once started, runs to the end of the process: started again soon after
// it stopped, it can miss the X server and fall back on a driver that shows nothing.
bool StartVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }

}  // namespace

// With no desktop session SDL falls back on drivers that show nothing (offscreen, dummy); those
// count only when asked for by name (SDL_VIDEODRIVER), as tests do.
bool WindowSDL::IsDisplayAvailable() {
  if (!StartVideo()) return false;
  const std::string driver = SDL_GetCurrentVideoDriver();
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((driver != "offscreen" && driver != "dummy") ||
      (requested != nullptr && std::string(requested).find(driver) != std::string::npos)) {
    return true;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return false;
}

void WindowSDL::SetWindowClass(const std::string& x11Class, const std::string& waylandAppId) {
  setenv("SDL_VIDEO_X11_WMCLASS", x11Class.c_str(), 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", waylandAppId.c_str(), 0);
}

WindowSDL::WindowSDL(const std::string& title, int32_t width, int32_t height, bool fullscreen) {
  if (!StartVideo()) vyr::debug::ErrorLine("Could not register window class");
  RequestSurfaceFormat();
  if (fullscreen) {
    const SDL_Rect screen = DisplayBounds(kPrimaryDisplay);
    width = screen.w;
    height = screen.h;
    window_ = SDL_CreateWindow(title.c_str(), screen.x, screen.y, width, height, SDL_WINDOW_OPENGL);
  } else {
    const int centred = SDL_WINDOWPOS_CENTERED_DISPLAY(kPrimaryDisplay);
    window_ = SDL_CreateWindow(title.c_str(), centred, centred, width, height, SDL_WINDOW_OPENGL);
  }
  if (window_ == nullptr) vyr::debug::ErrorLine("Could not create window");
  clientWidth_ = width;
  clientHeight_ = height;
  if (fullscreen) {
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
      fullscreen_ = true;
    } else {
      vyr::debug::PrintLine("WindowSDL::WindowSDL() - Failed to set fullscreen mode");
    }
  }
}

WindowSDL::~WindowSDL() { SDL_DestroyWindow(window_); }

int32_t WindowSDL::GetDisplayWidth(int32_t displayIndex) { return DisplayBounds(displayIndex).w; }

int32_t WindowSDL::GetDisplayHeight(int32_t displayIndex) { return DisplayBounds(displayIndex).h; }

int32_t WindowSDL::EnumerateDisplays(std::vector<Display>& displays) {
  displays.clear();
  for (int32_t i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    const char* name = SDL_GetDisplayName(i);
    const SDL_Rect bounds = DisplayBounds(i);
    SDL_Rect usable = bounds;
    SDL_GetDisplayUsableBounds(i, &usable);
    displays.push_back({i, name != nullptr ? name : "", bounds.w, bounds.h, usable.x, usable.y});
  }
  return static_cast<int32_t>(displays.size());
}

int32_t WindowSDL::EnumerateDisplayModes(std::vector<DisplayMode>& modes) {
  const int count = SDL_GetNumDisplayModes(kPrimaryDisplay);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(kPrimaryDisplay, i, &mode) == 0) modes.push_back({mode.w, mode.h});
  }
  return static_cast<int32_t>(modes.size());
}

// SDL turns a window close, and SIGINT or SIGTERM, into a quit event.
bool WindowSDL::PumpMessages() {
  bool quit = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) quit = true;
  }
  return !quit;
}

// Centring the client area centres the window to within half a frame, which the window manager
// adds when there is one (adjustForBorders has nothing more to do). In full screen the size is
// kept for the window that leaving full screen brings back. A window of no pixels does not exist.
bool WindowSDL::Resize(int32_t width, int32_t height, bool) {
  if (width < 1 || height < 1) return false;
  clientWidth_ = width;
  clientHeight_ = height;
  SDL_SetWindowSize(window_, width, height);
  const int centred = SDL_WINDOWPOS_CENTERED_DISPLAY(kPrimaryDisplay);
  SDL_SetWindowPosition(window_, centred, centred);
  return true;
}

bool WindowSDL::SetFullscreen(bool on, int32_t displayIndex) {
  if (on) {
    if (!IsDisplay(displayIndex)) return false;
    const SDL_Rect bounds = DisplayBounds(displayIndex);
    // Full screen covers the display the window is on.
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    clientWidth_ = bounds.w;
    clientHeight_ = bounds.h;
    fullscreen_ = true;
    return true;
  }
  if (SDL_SetWindowFullscreen(window_, 0) != 0) return false;
  fullscreen_ = false;
  SDL_SetWindowBordered(window_, SDL_TRUE);
  SDL_SetWindowSize(window_, clientWidth_, clientHeight_);
  // Centred within an area of the display's size at the desktop's origin.
  SDL_SetWindowPosition(window_, GetDisplayWidth(displayIndex) / 2 - clientWidth_ / 2,
                        GetDisplayHeight(displayIndex) / 2 - clientHeight_ / 2);
  return true;
}

void WindowSDL::SetTitle(const std::string& text) { SDL_SetWindowTitle(window_, text.c_str()); }

bool WindowSDL::SetIcon(const std::string& path) {
  SDL_Surface* icon = IMG_Load(path.c_str());
  if (icon == nullptr) return false;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
  return true;
}

void WindowSDL::ShowCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

uint64_t WindowSDL::GetDesktopWindowId() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return static_cast<uint64_t>(info.info.x11.window);
}

int32_t WindowSDL::GetRefreshRate() {
  SDL_DisplayMode mode{};
  return SDL_GetWindowDisplayMode(window_, &mode) == 0 ? mode.refresh_rate : 0;
}

bool WindowSDL::IsActive() { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0; }

}  // namespace vyr::render
