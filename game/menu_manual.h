#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "vyr/gui/button.h"
#include "vyr/gui/gui.h"
#include "vyr/gui/image.h"
#include "vyr/gui/text_box.h"
#include "vyr/gui/window.h"
#include "vyr/render/texture_opengl.h"
#include "vyr/render/window.h"

// The width a manual page of w × h pixels is shown at on a screen of W × H: as wide as the screen
// less 100 pixels, unless the page would then not fit the screen's height less 100, when it is
// as tall as the screen less 200.
int32_t ManualPageWidth(int32_t screenWidth, int32_t screenHeight, int32_t pageWidth, int32_t pageHeight);

// The game manual, one page at a time: "Prev" and "Next" turn the pages (after the last comes the
// first), "Back" closes the book. It opens again on the page last shown.
class MenuManual : public vyr::gui::Window {
 public:
  static constexpr int32_t kPageCount = 20;

  // The page pictures are textures/manual/1.png to 20.png of the install folder. The page is sized
  // for the window's client area, what the player sees.
  MenuManual(vyr::gui::GUI* gui, vyr::render::Window* window);

  // Every time the pause menu opens: the page sized for the window again.
  void Refresh();

  int32_t GetPageIndex() const { return pageIndex_; }
  const vyr::render::TextureOpenGL& GetPageTexture() const { return texture_; }
  const vyr::gui::Image& GetPageImage() const { return image_; }

 private:
  void ShowPage(int32_t index);

  vyr::gui::GUI* gui_;
  vyr::render::Window* window_;
  std::array<std::string, kPageCount> pages_;
  int32_t pageIndex_ = 0;
  vyr::render::TextureOpenGL texture_;
  vyr::gui::TextBox missing_;
  vyr::gui::Image image_;
  vyr::gui::Button prev_;
  vyr::gui::Button next_;
  vyr::gui::Button back_;
};
