/*
 * Draws two illustrations for the manual that follow the same two-pass contract. Called with a
 * null canvas, Window and Controller only return the height they would take; given a canvas, they
 * draw centred in the column and return the same height. Window splits each item line into a kind,
 * a label and a value, and sizes the window from its widest row. It records the first problem in
 * error_ and never overwrites an earlier one. Controller builds the pad from circles, rounded
 * rectangles and polygons scaled to the column's width.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/manual-pages/page_painter.h"
#include "tools/manual-pages/page_style.h"

// Drawings made for the manual: a PC menu window and the control pad.

namespace {

using namespace page_style;

// The colours of the PC menus as the GUI draws them, and their sizes at twice the menu's own
// 13-pixel font so that the drawing reads on the page.
namespace menu {
constexpr float kScale = 2;
constexpr float kFontSize = 13 * kScale;
constexpr float kFramePaddingX = 4 * kScale, kFramePaddingY = 3 * kScale;
constexpr float kSpacingX = 8 * kScale, kSpacingY = 4 * kScale;
constexpr float kWindowPadding = 8 * kScale;
constexpr float kButtonWidth = 300 * kScale;
constexpr float kFieldWidth = 220 * kScale;
constexpr Colour kWindow = Colour::Hex(0x17121D);
constexpr Colour kBorder = Colour::Hex(0x6E6B75);
constexpr Colour kTitle = Colour::Hex(0x4E4E9C);
constexpr Colour kButton = Colour::Hex(0x3C4468);
constexpr Colour kField = Colour::Hex(0x4A474F);
constexpr Colour kGrab = Colour::Hex(0x8D8A93);
constexpr Colour kText = Colour::Hex(0xE6E6E6);
}  // namespace menu

// A window line "KIND LABEL: VALUE": its label, and its value (empty without one).
std::string WidgetLabel(std::string_view line) {
  const size_t space = line.find(' ');
  const size_t colon = line.find(": ");
  return std::string(line.substr(space + 1, (colon == std::string_view::npos ? line.size() : colon) - space - 1));
}

// "slider Volume: 0.5" gives "0.5".
std::string WidgetValue(std::string_view line) {
  const size_t colon = line.find(": ");
  return colon == std::string_view::npos ? std::string() : std::string(line.substr(colon + 2));
}

}  // namespace

// A PC menu window as the GUI draws it: a title bar, then one widget a row.
float PagePainter::Window(const Block& block, Canvas* canvas, float x, float top, float width) {
  using namespace menu;
  const Typeface& face = fonts_.menu;
  const float frame = kFontSize + 2 * kFramePaddingY;
  const float cap = face.CapHeight(kFontSize);
  // The inner width starts at a button's width and grows to fit the widest check, combo or slider
  // row: its field (a square frame for a check), the spacing and its label. An unknown kind stops
  // the method with height 0 and an error.
  float inner = kButtonWidth;
  for (const std::string& line : block.items) {
    const std::string kind = line.substr(0, line.find(' '));
    if (kind != "button" && kind != "check" && kind != "combo" && kind != "slider") {
      if (error_.empty()) error_ = "a window holds button, check, combo and slider lines, not \"" + line + "\"";
      return 0;
    }
    if (kind != "button") {
      const float field = kind == "check" ? frame : kFieldWidth;
      inner = std::max(inner, field + kSpacingX + face.Measure(DecodeUtf8(WidgetLabel(line)), kFontSize));
    }
  }
  const float windowWidth = inner + 2 * kWindowPadding;
  // The height is the title bar, padding above and below, then one frame and one spacing per row,
  // less the last spacing: three rows give 38 + 32 + 3 × 46 - 8 = 200.
  const float height = frame + 2 * kWindowPadding + block.items.size() * (frame + kSpacingY) - kSpacingY;
  // A window that is too wide only records the error; drawing still goes on.
  if (windowWidth > width && error_.empty()) error_ = "the window is wider than its column";
  if (canvas == nullptr) return height;

  // Centred in the column on a whole pixel, with a shadow 6 pixels right and 7 down.
  const Rect window{std::round(x + (width - windowWidth) / 2), top, windowWidth, height};
  canvas->FillRect({window.x + 6, window.y + 7, window.w, window.h}, kInk.WithAlpha(0.25f));
  canvas->FillRect(window, kWindow);
  canvas->FillRect({window.x, window.y, window.w, frame}, kTitle);
  // A border 1.5 pixels wide, drawn inside the window's edge.
  canvas->StrokeRoundRect(window, 0, 1.5f, kBorder);
  const std::u32string title = DecodeUtf8(block.text);
  // A baseline at (frame + cap) / 2 centres the capitals in the bar.
  face.Draw(*canvas, title, window.x + (window.w - face.Measure(title, kFontSize)) / 2, window.y + (frame + cap) / 2,
            kFontSize, kText);
  float y = window.y + frame + kWindowPadding;
  const float left = window.x + kWindowPadding;
  for (const std::string& line : block.items) {
    const std::string kind = line.substr(0, line.find(' '));
    const std::u32string text = DecodeUtf8(WidgetLabel(line)), shown = DecodeUtf8(WidgetValue(line));
    const float baseline = std::round(y + (frame + cap) / 2);
    if (kind == "button") {
      // Buttons are centred in the window, as the menus place them.
      const float buttonLeft = left + std::round((inner - kButtonWidth) / 2);
      canvas->FillRect({buttonLeft, y, kButtonWidth, frame}, kButton);
      face.Draw(*canvas, text, buttonLeft + (kButtonWidth - face.Measure(text, kFontSize)) / 2, baseline, kFontSize,
                kText);
    } else {
      const float field = kind == "check" ? frame : kFieldWidth;
      canvas->FillRect({left, y, field, frame}, kField);
      // Only the value "on" draws the tick.
      if (kind == "check" && shown == U"on") {
        const float s = frame;
        canvas->Line({left + s * 0.22f, y + s * 0.52f}, {left + s * 0.42f, y + s * 0.72f}, 3.5f, kText);
        canvas->Line({left + s * 0.42f, y + s * 0.72f}, {left + s * 0.78f, y + s * 0.28f}, 3.5f, kText);
      } else if (kind == "combo") {
        // An arrow box at the field's right end, holding a triangle that points down.
        canvas->FillRect({left + field - frame, y, frame, frame}, kButton);
        const float cx = left + field - frame / 2, cy = y + frame / 2;
        canvas->FillPolygon({{cx - 6, cy - 3}, {cx + 6, cy - 3}, {cx, cy + 5}}, kText);
        face.Draw(*canvas, shown, left + kFramePaddingX, baseline, kFontSize, kText);
      } else if (kind == "slider") {
        // A value that does not parse reads as 0, and the result is clamped to 0..1. The grab
        // travels between 2 pixels in from each end: with a 440-pixel field and 0.5, it starts 2 +
        // 0.5 × 404 = 204 pixels from the left.
        const float amount = std::clamp(std::strtof(WidgetValue(line).c_str(), nullptr), 0.0f, 1.0f);
        const float grab = 16 * kScale;
        canvas->FillRect({left + 2 + amount * (field - grab - 4), y + 2, grab, frame - 4}, kGrab);
        face.Draw(*canvas, shown, left + (field - face.Measure(shown, kFontSize)) / 2, baseline, kFontSize, kText);
      }
      face.Draw(*canvas, text, left + field + kSpacingX, baseline, kFontSize, kText);
    }
    y += frame + kSpacingY;
  }
  return height;
}

// The three-button control pad, drawn from circles and rounded bars.
float PagePainter::Controller(Canvas* canvas, float x, float top, float width) {
  // The width is capped at 600 and the height is 0.44 of it, so an 800-wide column gives 600 by
  // 264.
  const float w = std::min(width, 600.0f), h = std::round(w * 0.44f);
  if (canvas == nullptr) return h;
  const float left = x + (width - w) / 2;
  auto at = [&](float fx, float fy) { return Point{left + fx * w, top + fy * h}; };
  const Colour shell = Colour::Hex(0x2D2A35), rim = Colour::Hex(0x4A4553), dark = Colour::Hex(0x16141B);
  const float grip = 0.4f * h;
  // The shadow pass runs first, shifted 7 pixels, and then the shell is drawn on top. Both passes
  // draw the two grips and the body between them.
  for (const Colour& colour : {kInk.WithAlpha(0.25f), shell}) {
    const float shift = colour.a < 1 ? 7 : 0;
    canvas->FillCircle({at(0.2f, 0.56f).x + shift, at(0.2f, 0.56f).y + shift}, grip * 1.12f, colour);
    canvas->FillCircle({at(0.8f, 0.56f).x + shift, at(0.8f, 0.56f).y + shift}, grip * 1.12f, colour);
    canvas->FillRoundRect({left + 0.12f * w + shift, top + 0.1f * h + shift, 0.76f * w, 0.62f * h}, 0.25f * h, colour);
  }
  canvas->StrokeCircle(at(0.2f, 0.56f), grip * 0.98f, 2, rim);
  canvas->StrokeCircle(at(0.8f, 0.56f), grip * 0.98f, 2, rim);
  // The cable, leaving from the top.
  canvas->Line({left + w / 2, top + 0.1f * h}, {left + w / 2, top - 4}, 9, dark);

  // The direction cross in its dish.
  const Point pad = at(0.2f, 0.55f);
  canvas->FillCircle(pad, grip * 0.86f, Colour::Hex(0x24212B));
  // The cross is two rounded bars, arm thick and reach long, crossed at the dish centre.
  const float arm = grip * 0.46f, reach = grip * 1.42f;
  canvas->FillRoundRect({pad.x - reach / 2, pad.y - arm / 2, reach, arm}, 5, dark);
  canvas->FillRoundRect({pad.x - arm / 2, pad.y - reach / 2, arm, reach}, 5, dark);
  // Arrowheads point up, right, down and left. The tip lies 0.42 of the reach out, and the base,
  // 0.3 out, spans 0.22 of the arm each way; swapping dx and dy gives the direction across the
  // arm.
  for (int turn = 0; turn < 4; ++turn) {
    const float dx[] = {0, 1, 0, -1}, dy[] = {-1, 0, 1, 0};
    const Point tip{pad.x + dx[turn] * reach * 0.42f, pad.y + dy[turn] * reach * 0.42f};
    const Point back{pad.x + dx[turn] * reach * 0.3f, pad.y + dy[turn] * reach * 0.3f};
    canvas->FillPolygon({tip, {back.x + dy[turn] * arm * 0.22f, back.y + dx[turn] * arm * 0.22f},
                         {back.x - dy[turn] * arm * 0.22f, back.y - dx[turn] * arm * 0.22f}},
                        rim);
  }

  // Start in the middle, A, B and C rising to the right.
  const Point start = at(0.5f, 0.5f);
  canvas->FillRoundRect({start.x - 0.06f * w, start.y - 0.035f * w, 0.12f * w, 0.07f * w}, 0.035f * w, dark);
  const std::u32string startLabel = U"START";
  const float labelSize = 0.038f * w;
  fonts_.label.Draw(*canvas, startLabel, start.x - fonts_.label.Measure(startLabel, labelSize, 0.12f) / 2,
                    start.y + 0.085f * w, labelSize, Colour::Hex(0xB8B0C6), 0.12f);
  // Each button gets a dark disc 3 pixels lower, then a Badge call with its letter.
  const Point buttons[] = {at(0.69f, 0.66f), at(0.8f, 0.53f), at(0.91f, 0.4f)};
  const char* names[] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) {
    canvas->FillCircle({buttons[i].x, buttons[i].y + 3}, 0.052f * w, dark);
    Badge(*canvas, buttons[i], 0.05f * w, names[i], kNight, kFirefly);
  }
  return h;
}
