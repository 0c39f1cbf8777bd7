#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vyr::render {

// What the renderer draws into: the platform's handle of a window's drawing surface.
using DeviceContext = void*;

// One attached monitor.
struct Display {
  int32_t index = 0;
  std::string deviceName;
  int32_t width = 0;
  int32_t height = 0;
  int32_t workAreaLeft = 0;
  int32_t workAreaTop = 0;
};

struct DisplayMode {
  int32_t width = 0;
  int32_t height = 0;
};

// The program's one top-level window: its drawing surface, its message queue, the displays it may
// be shown on, and the switch between a framed window and full screen at the desktop resolution.
class Window {
 public:
  virtual ~Window() = default;

  // A display's size; an index that names no display gives the primary display's.
  virtual int32_t GetDisplayWidth(int32_t displayIndex) = 0;
  virtual int32_t GetDisplayHeight(int32_t displayIndex) = 0;
  // Replaces the list's content; returns the count.
  virtual int32_t EnumerateDisplays(std::vector<Display>& displays) = 0;
  // Appends the primary display's modes in the system's order, duplicates included; returns the
  // list's size.
  virtual int32_t EnumerateDisplayModes(std::vector<DisplayMode>& modes) = 0;
  // Handles every pending message; false once a quit message was among them.
  virtual bool PumpMessages() = 0;
  // Gives the client area this size, centred on the primary display; with a frame around it when
  // adjustForBorders. False, with nothing changed, for a size below one pixel.
  virtual bool Resize(int32_t width, int32_t height, bool adjustForBorders) = 0;
  virtual bool SetFullscreen(bool on, int32_t displayIndex) = 0;
  virtual void SetTitle(const std::string& text) = 0;
  virtual void ShowCursor(bool show) = 0;
  // Whether this window has the keyboard focus.
  virtual bool IsActive() = 0;
  virtual DeviceContext GetDeviceContext() = 0;
  virtual void* GetWindowHandle() = 0;
  // The desktop's own number for the window (an X11 window id), by which another program's
  // dialog can be placed over it; 0 when the desktop has none to give.
  virtual uint64_t GetDesktopWindowId() { return 0; }
  // The refresh rate of the display the window is on, in frames a second; 0 when the system does
  // not say.
  virtual int32_t GetRefreshRate() { return 0; }

  int32_t GetClientWidth() const { return clientWidth_; }
  int32_t GetClientHeight() const { return clientHeight_; }
  bool IsFullscreen() const { return fullscreen_; }

 protected:
  int32_t clientWidth_ = 0;
  int32_t clientHeight_ = 0;
  bool fullscreen_ = false;
};

}  // namespace vyr::render
