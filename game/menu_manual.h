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
// first), "Back" closes the book. It opens again on the page last shown. A page that cannot be
// shown (missing, not a PNG picture, far larger than any screen, damaged) is not shown: a line
// in its place says which page and why.
class MenuManual : public vyr::gui::Window {
 public:
  static constexpr int32_t kPageCount = 20;
  // Pages are drawn no larger than the screen: one wider or taller than this, or of more pixels,
  // is refused before it is decoded (such a picture takes seconds and gigabytes to decode).
  static constexpr uint32_t kLargestPageSide = 8192;
  static constexpr uint64_t kLargestPagePixels = uint64_t{4096} * 8192;

  // The page pictures are textures/manual/1.png to 20.png of the install folder; none is read
  // before the book is opened. The page is sized for the window's client area, what the player
  // sees.
  MenuManual(vyr::gui::GUI* gui, vyr::render::Window* window);

  // The book opens (before it is shown): the page to show is read now, once.
  void Open();
  // Every time the pause menu opens: the page sized for the window again.
  void Refresh();

  int32_t GetPageIndex() const { return pageIndex_; }
  // Whether the page at the index has been read and is shown.
  bool IsPageShown() const { return pageShown_; }
  // The line that stands for a page that cannot be shown.
  const std::string& GetPageProblem() const { return problem_.GetText(); }
  const vyr::render::TextureOpenGL& GetPageTexture() const { return texture_; }
  const vyr::gui::Image& GetPageImage() const { return image_; }

 private:
  void ShowPage(int32_t index);
  void LoadPage();
  std::string PageProblem() const;

  vyr::gui::GUI* gui_;
  vyr::render::Window* window_;
  std::array<std::string, kPageCount> pages_;
  int32_t pageIndex_ = 0;
  int32_t loadedIndex_ = -1;
  bool pageShown_ = false;
  vyr::render::TextureOpenGL texture_;
  vyr::gui::TextBox problem_;
  vyr::gui::Image image_;
  vyr::gui::Button prev_;
  vyr::gui::Button next_;
  vyr::gui::Button back_;
};
