#include "game/menu_manual.h"

#include <algorithm>

#include "game/menu_style.h"
#include "vyr/render/png_header.h"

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
      problem_(""),
      image_(&texture_),
      prev_("Prev", [this](vyr::gui::Button&) { ShowPage(pageIndex_ == 0 ? kPageCount - 1 : pageIndex_ - 1); }),
      next_("Next", [this](vyr::gui::Button&) { ShowPage((pageIndex_ + 1) % kPageCount); }),
      back_("Back", [this](vyr::gui::Button&) { gui_->PopWindow(); }) {
  SetMenuWindowStyle(*this, kSubmenuAlpha);
  for (int32_t n = 1; n <= kPageCount; ++n) pages_[n - 1] = "textures/manual/" + std::to_string(n) + ".png";
  image_.SetPadding(kImagePadding, kImagePadding);
  image_.SetKeepAspect(true);
  prev_.SetCentred(false);
  next_.SetCentred(false);
  next_.SetSameLine(true);
  back_.SetSize(kMenuButtonWidth, 0);
  for (vyr::gui::Widget* widget :
       std::initializer_list<vyr::gui::Widget*>{&problem_, &image_, &prev_, &next_, &back_}) {
    AddWidget(widget);
  }
  Refresh();
}

void MenuManual::Open() {
  if (loadedIndex_ != pageIndex_) LoadPage();
  Refresh();
}

void MenuManual::ShowPage(int32_t index) {
  pageIndex_ = index;
  LoadPage();
}

// The page's header is read first; only a PNG picture of a size a screen can show is decoded.
std::string MenuManual::PageProblem() const {
  const std::string& path = pages_[static_cast<size_t>(pageIndex_)];
  const std::string page = "Page " + std::to_string(pageIndex_ + 1);
  const vyr::render::PngHeader header = vyr::render::ReadPngHeader(path);
  switch (header.result) {
    case vyr::render::PngHeader::Missing:
      return page + " of the manual is missing.\n(" + path + ")";
    case vyr::render::PngHeader::Unreadable:
      return page + " of the manual could not be read.\n(" + path + ")";
    case vyr::render::PngHeader::NotPng:
      return page + " of the manual is not a PNG picture.\n(" + path + ")";
    case vyr::render::PngHeader::Read:
      break;
  }
  if (header.width == 0 || header.height == 0 || header.width > kLargestPageSide ||
      header.height > kLargestPageSide || uint64_t{header.width} * header.height > kLargestPagePixels) {
    return page + " of the manual is too large to show: " + std::to_string(header.width) + " x " +
           std::to_string(header.height) + " pixels.\n(" + path + ")";
  }
  return {};
}

// A page that cannot be shown leaves no picture of another page behind it.
void MenuManual::LoadPage() {
  loadedIndex_ = pageIndex_;
  std::string problem = PageProblem();
  if (problem.empty() && !texture_.Load(pages_[static_cast<size_t>(pageIndex_)])) {
    problem = "Page " + std::to_string(pageIndex_ + 1) + " of the manual could not be read.\n(" +
              pages_[static_cast<size_t>(pageIndex_)] + ")";
  }
  pageShown_ = problem.empty();
  if (!pageShown_) texture_.Unload();
  problem_.SetText(problem);
  Refresh();
}

void MenuManual::Refresh() {
  const bool known = pageShown_ && texture_.GetWidth() > 0 && texture_.GetHeight() > 0;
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
    problem_.Hide();
    image_.Show();
    SetSize(0, 0);
  } else {
    problem_.Show();
    image_.Hide();
    SetSize(rowWidth + 2 * kWindowPadding, 0);
  }
}
