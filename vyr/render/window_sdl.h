#pragma once

#include <string>

#include "vyr/render/window.h"

struct SDL_Window;

namespace vyr::render {

// The window as one SDL window with an OpenGL drawing surface (RGBA 32, no depth or stencil
// buffer, double-buffered). SDL sizes and places the client area; the frame around it is the window
// manager's. Full screen keeps the desktop resolution: the window covers its display.
class WindowSDL : public Window {
 public:
  // Whether a desktop session can show windows: SDL's video subsystem starts on a driver that
  // shows them, or on the one SDL_VIDEODRIVER names. Asked before a window is made, so a missing
  // display is told apart from a failure to make the window; the subsystem it started stays for
  // the window.
  static bool IsDisplayAvailable();
  // The window's class on X11, which a desktop entry's StartupWMClass names, and its application
  // id on Wayland, which names the desktop entry itself: SDL takes both when its video subsystem
  // starts, so they are set before IsDisplayAvailable. What the environment already says
  // (SDL_VIDEO_X11_WMCLASS, SDL_VIDEO_WAYLAND_WMCLASS) stays.
  static void SetWindowClass(const std::string& x11Class, const std::string& waylandAppId);

  // Starts SDL's video subsystem unless it runs (it then runs to the end of the process) and
  // shows the window, framed and centred on display 0, or full screen at display 0's size.
  // Failures of the subsystem or of the window are fatal.
  WindowSDL(const std::string& title, int32_t width, int32_t height, bool fullscreen);
  ~WindowSDL() override;
  WindowSDL(const WindowSDL&) = delete;
  WindowSDL& operator=(const WindowSDL&) = delete;

  int32_t GetDisplayWidth(int32_t displayIndex) override;
  int32_t GetDisplayHeight(int32_t displayIndex) override;
  int32_t EnumerateDisplays(std::vector<Display>& displays) override;
  int32_t EnumerateDisplayModes(std::vector<DisplayMode>& modes) override;
  bool PumpMessages() override;
  bool Resize(int32_t width, int32_t height, bool adjustForBorders) override;
  bool SetFullscreen(bool on, int32_t displayIndex) override;
  void SetTitle(const std::string& text) override;
  // The icon the desktop shows for the window, from a picture file; false when it does not load.
  bool SetIcon(const std::string& path);
  void ShowCursor(bool show) override;
  bool IsActive() override;
  DeviceContext GetDeviceContext() override { return window_; }
  void* GetWindowHandle() override { return window_; }
  uint64_t GetDesktopWindowId() override;
  int32_t GetRefreshRate() override;

 private:
  SDL_Window* window_ = nullptr;
};

}  // namespace vyr::render
