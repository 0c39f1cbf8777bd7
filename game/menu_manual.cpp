#include "game/menu_manual.h"

#include <algorithm>

#include "game/menu_style.h"

namespace {

constexpr int32_t kScreenMargin = 100;
constexpr int32_t kImagePadding = 10;
// The shape a page is taken to have when none could be loaded.
constexpr int32_t kAssumedPageWidth = 3;
constexpr int32_t kAssumedPageHeight = 4;
// The widget library's space between two buttons on one line, and inside a window's edges.
constexpr int32_t kButtonSpacing = 8;
constexpr int32_t kWindowPadding = 8;

}  // namespace

int32_t ManualPageWidth(int32_t screenWidth, int32_t screenHeight, int32_t pageWidth, int32_t pageHeight) {
  const float aspect = static_cast<float>(pageHeight) / static_cast<float>(pageWidth);
  if (screenHeight < static_cast<int32_t>((screenWidth - kScreenMargin) * aspect) + kScreenMargin) {
    return static_cast<int32_t>((screenHeight - 2 * kScreenMargin) / aspect);
  }
  return screenWidth - kScreenMargin;
}

// "Prev" and "Next" share one row as wide as the page, or as two menu buttons when the page is
// narrower; "Back" is centred below them.
MenuManual::MenuManual(vyr::gui::GUI* gui, vyr::render::Window* window)
    : Window("Game Manual", {0, 0}, {0, 0}),
      gui_(gui),
      window_(window),
      missing_("The pages of the manual (textures/manual/) could not be loaded."),
      image_(&texture_),
      prev_("Prev", [this](vyr::gui::Button&) { ShowPage(pageIndex_ == 0 ? kPageCount - 1 : pageIndex_ - 1); }),
      next_("Next", [this](vyr::gui::Button&) { ShowPage((pageIndex_ + 1) % kPageCount); }),
      back_("Back", [this](vyr::gui::Button&) { gui_->PopWindow(); }) {
  SetMenuWindowStyle(*this, kSubmenuAlpha);
  for (int32_t n = 1; n <= kPageCount; ++n) pages_[n - 1] = "textures/manual/" + std::to_string(n) + ".png";
  texture_.Load(pages_[0]);
  image_.SetPadding(kImagePadding, kImagePadding);
  image_.SetKeepAspect(true);
  prev_.SetCentred(false);
  next_.SetCentred(false);
  next_.SetSameLine(true);
  back_.SetSize(kMenuButtonWidth, 0);
  for (vyr::gui::Widget* widget : std::initializer_list<vyr::gui::Widget*>{&missing_, &image_, &prev_, &next_, &back_}) {
    AddWidget(widget);
  }
  Refresh();
}

// A page that does not load leaves the picture of the page before, the texture's log line said.
void MenuManual::ShowPage(int32_t index) {
  pageIndex_ = index;
  texture_.Load(pages_[static_cast<size_t>(pageIndex_)]);
}

void MenuManual::Refresh() {
  const bool known = texture_.GetWidth() > 0 && texture_.GetHeight() > 0;
  const int32_t pageWidth = known ? texture_.GetWidth() : kAssumedPageWidth;
  const int32_t pageHeight = known ? texture_.GetHeight() : kAssumedPageHeight;
  const int32_t width =
      ManualPageWidth(window_->GetClientWidth(), window_->GetClientHeight(), pageWidth, pageHeight);
  image_.SetSize(width - 2 * kImagePadding, 0);
  const int32_t drawnWidth = width - 4 * kImagePadding;
  const int32_t rowWidth = std::max(2 * kMenuButtonWidth + kButtonSpacing, drawnWidth);
  const int32_t buttonWidth = (rowWidth - kButtonSpacing) / 2;
  prev_.SetSize(buttonWidth, 0);
  next_.SetSize(buttonWidth, 0);
  // Without a page, a line says so where the page would be, in a window as wide as with one.
  if (known) {
    missing_.Hide();
    SetSize(0, 0);
  } else {
    missing_.Show();
    SetSize(rowWidth + 2 * kWindowPadding, 0);
  }
}
