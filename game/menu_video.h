#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/settings.h"
#include "vyr/gui/button.h"
#include "vyr/gui/check_box.h"
#include "vyr/gui/combo_box.h"
#include "vyr/gui/gui.h"
#include "vyr/gui/slider.h"
#include "vyr/gui/window.h"
#include "vyr/render/window.h"

// The window sizes offered: the primary display's modes in the system's order, each dropped when
// it repeats the one just before it, then ordered by pixel count, smallest first.
std::vector<vyr::render::DisplayMode> ResolutionList(std::vector<vyr::render::DisplayMode> modes);
// A display's name as the "Display" list shows it: its letters and digits only.
std::string DisplayItemText(std::string_view deviceName);

// The "Video" submenu of the pause menu: full screen, the display used in full screen, the
// window's size, vertical sync and the scanline strength. A change is written into the settings
// at once and applied to the window when the pause menu closes. "Display" takes part only in full
// screen, "Window Resolution" only in a window.
class MenuVideo : public vyr::gui::Window {
 public:
  MenuVideo(vyr::gui::GUI* gui, vyr::render::Window* window, Settings* settings);

  // Every time the pause menu opens and after a display change: the resolution list rebuilt and
  // every widget set from the settings.
  void Refresh();

  const std::vector<vyr::render::DisplayMode>& GetResolutions() const { return resolutions_; }
  const vyr::gui::ComboBox& GetDisplayBox() const { return display_; }
  const vyr::gui::ComboBox& GetResolutionBox() const { return resolution_; }
  const vyr::gui::CheckBox& GetFullscreenBox() const { return fullscreen_; }

 private:
  void EnableForScreenMode();

  vyr::gui::GUI* gui_;
  vyr::render::Window* window_;
  Settings* settings_;
  std::vector<vyr::render::Display> displays_;
  std::vector<vyr::render::DisplayMode> resolutions_;
  vyr::gui::CheckBox fullscreen_;
  vyr::gui::ComboBox display_;
  vyr::gui::ComboBox resolution_;
  vyr::gui::CheckBox vsync_;
  vyr::gui::Slider scanlines_;
  vyr::gui::Button back_;
};
