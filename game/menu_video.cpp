/*
 * Builds the "Video" submenu: fullscreen, display, window resolution, vsync and scanline strength,
 * each written into the settings as soon as it changes. Displays are enumerated once, in the
 * constructor. Refresh re-reads the display modes, rebuilds the resolution list from them, and
 * sets every widget from the settings. Fullscreen enables only the display list, and windowed mode
 * enables only the resolution list.
 */
#include "game/menu_video.h"

#include <algorithm>
#include <cctype>

#include "game/menu_style.h"

using vyr::render::DisplayMode;

// Drops each mode whose size equals the mode just before it, keeping the first. It then sorts by
// pixel count, stable so sizes of equal area keep their order. For example, 1280x720 (921,600
// pixels) comes before 1920x1080 (2,073,600 pixels).
std::vector<DisplayMode> ResolutionList(std::vector<DisplayMode> modes) {
  const auto same = [](const DisplayMode& a, const DisplayMode& b) { return a.width == b.width && a.height == b.height; };
  modes.erase(std::unique(modes.begin(), modes.end(), same), modes.end());
  std::stable_sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
    return static_cast<int64_t>(a.width) * a.height < static_cast<int64_t>(b.width) * b.height;
  });
  return modes;
}

// Keeps only the letters and digits of the device name, e.g. "A-1 x" becomes "A1x".
std::string DisplayItemText(std::string_view deviceName) {
  std::string text;
  for (const char c : deviceName) {
    if (std::isalnum(static_cast<unsigned char>(c))) text += c;
  }
  return text;
}

MenuVideo::MenuVideo(vyr::gui::GUI* gui, vyr::render::Window* window, Settings* settings)
    : Window("Video", {0, 0}, {0, 0}),
      gui_(gui),
      window_(window),
      settings_(settings),
      fullscreen_("Fullscreen",
                  [this](vyr::gui::CheckBox&, bool on) {
                    settings_->fullscreen = on;
                    EnableForScreenMode();
                  }),
      display_("Display",
               [this](vyr::gui::ComboBox&, const vyr::gui::ComboBox::Item& item) {
                 settings_->displayIdx = item.value;
                 // Rebuilds every widget from the settings, reading the display modes again.
                 Refresh();
               }),
      resolution_("Window Resolution",
                  [this](vyr::gui::ComboBox&, const vyr::gui::ComboBox::Item& item) {
                    // item.value indexes resolutions_. That stays valid because Refresh rebuilds
                    // the list's items together with resolutions_.
                    const DisplayMode& mode = resolutions_[static_cast<size_t>(item.value)];
                    settings_->resolution = {mode.width, mode.height};
                  }),
      vsync_("VSync", [this](vyr::gui::CheckBox&, bool on) { settings_->vsync = on; }),
      scanlines_("Scanline %", 0.0f, 1.0f, settings->scanlineAlpha, 0.01f,
                 [this](vyr::gui::Slider&, float value) { settings_->scanlineAlpha = value; }),
      back_("Back", [this](vyr::gui::Button&) { gui_->PopWindow(); }) {
  SetMenuWindowStyle(*this, kSubmenuAlpha);
  back_.SetSize(kMenuButtonWidth, 0);
  for (vyr::gui::Widget* widget : std::initializer_list<vyr::gui::Widget*>{
           &fullscreen_, &display_, &resolution_, &vsync_, &scanlines_, &back_}) {
    AddWidget(widget);
  }
  window_->EnumerateDisplays(displays_);
  for (const vyr::render::Display& display : displays_) display_.AddItem({DisplayItemText(display.deviceName), display.index});
  Refresh();
}

// A resolution or display index that matches no entry leaves its list with nothing selected; a
// negative display index (from a damaged settings file) is no display either.
void MenuVideo::Refresh() {
  std::vector<DisplayMode> modes;
  window_->EnumerateDisplayModes(modes);
  resolutions_ = ResolutionList(std::move(modes));
  resolution_.ClearItems();
  resolution_.ClearSelection();
  for (size_t i = 0; i < resolutions_.size(); ++i) {
    const DisplayMode& mode = resolutions_[i];
    resolution_.AddItem({std::to_string(mode.width) + "x" + std::to_string(mode.height), static_cast<int32_t>(i)});
    const bool current = mode.width == settings_->resolution.width && mode.height == settings_->resolution.height;
    // Only the first entry of the saved size is selected. Once one is selected, GetSelection is no
    // longer below 0.
    if (current && resolution_.GetSelection() < 0) resolution_.SetSelection(static_cast<int32_t>(i));
  }
  if (settings_->displayIdx >= 0 && static_cast<size_t>(settings_->displayIdx) < displays_.size()) {
    display_.SetSelection(settings_->displayIdx);
  } else {
    display_.ClearSelection();
  }
  fullscreen_.SetChecked(settings_->fullscreen);
  vsync_.SetChecked(settings_->vsync);
  scanlines_.SetValue(settings_->scanlineAlpha);
  // Called last, so the enabled lists follow the fullscreen flag just shown.
  EnableForScreenMode();
}

void MenuVideo::EnableForScreenMode() {
  // Fullscreen uses a display and no window size; windowed mode uses the opposite.
  display_.SetEnabled(settings_->fullscreen);
  resolution_.SetEnabled(!settings_->fullscreen);
}
