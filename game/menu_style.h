#pragma once

#include <cstdint>

#include "vyr/gui/window.h"

// How the pause menu's windows look: centred on the display, fitted to their content, fixed in
// place, see-through enough to show the game standing still behind them.
inline constexpr int32_t kMenuButtonWidth = 300;
inline constexpr float kSettingsAlpha = 0.6f;
inline constexpr float kSubmenuAlpha = 0.8f;

inline void SetMenuWindowStyle(vyr::gui::Window& window, float backgroundAlpha) {
  window.SetCentred(true);
  window.SetBackgroundAlpha(backgroundAlpha);
  window.SetMovable(false);
  window.SetResizable(false);
  window.SetCollapsible(false);
}
