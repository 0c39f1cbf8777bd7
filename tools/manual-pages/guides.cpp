/*
 * Paints the three guides drawn from Facts: a row per level, a row per creature with a
 * stomp-or-avoid tag, and a password table. Each method takes a nullable canvas. With nullptr it
 * only measures and returns the height the layout needs; with a canvas it draws the same layout at
 * x and top within width. Text heights come from Text, which is passed the same canvas and
 * likewise only measures when it is null.
 */
#include <algorithm>
#include <cmath>

#include "tools/manual-pages/page_painter.h"
#include "tools/manual-pages/page_style.h"

// The guides built from the game facts: the levels, the creatures and the password log.

using namespace page_style;

// One row a level: its number, name and look, and under them a word about it.
float PagePainter::Levels(Canvas* canvas, float x, float top, float width) {
  // Text starts at x + 2 * kBadge + 24: 66 px in, so a 600 px guide leaves 600 - 66 - 10 = 524 px
  // for it.
  constexpr float kPad = 10, kBadge = 21, kNameSize = 29, kNameLine = 40;
  const float textX = x + 2 * kBadge + 24, textWidth = x + width - textX - kPad;
  const Typeface& face = fonts_.display;
  const TextStyle about = Small(Align::Left);
  const auto& levels = facts_.Levels();
  float y = top;
  for (size_t i = 0; i < levels.size(); ++i) {
    const auto& level = levels[i];
    const std::u32string name = DecodeUtf8(level.at("name")), look = DecodeUtf8("  \u00B7  " + level.at("look"));
    const float nameWidth = face.Measure(name, kNameSize);
    // Checked in the measuring pass too; only the first level that is too wide is recorded in
    // error_.
    if (nameWidth + fonts_.bodyItalic.Measure(look, kSmallSize) > textWidth && error_.empty())
      error_ = "the name and look of level " + std::to_string(i + 1) + " are wider than the guide";
    // Row height is the 40 px name line, plus the wrapped about text, plus 10 px padding above and
    // below.
    const float height = kNameLine + Text(level.at("about"), about, nullptr, 0, 0, textWidth) + 2 * kPad;
    if (canvas != nullptr) {
      // Even indices, that is levels 1, 3 and so on, get a shaded backing.
      if (i % 2 == 0) canvas->FillRoundRect({x, y, width, height}, 12, kPaperShade);
      // Centres the name's capitals in the 40 px name line, rounded to a whole pixel; the badge is
      // centred on the same cap height.
      const float baseline = std::round(y + kPad + (kNameLine + face.CapHeight(kNameSize)) / 2);
      Badge(*canvas, {x + kPad + kBadge, baseline - face.CapHeight(kNameSize) / 2}, kBadge, std::to_string(i + 1), kNight,
            kFirefly);
      face.Draw(*canvas, name, textX, baseline, kNameSize, kNight);
      // The look is drawn directly after the name, using its measured width; its text begins with
      // the separator.
      fonts_.bodyItalic.Draw(*canvas, look, textX + nameWidth, baseline, kSmallSize, kDusk);
      Text(level.at("about"), about, canvas, textX, y + kPad + kNameLine, textWidth);
    }
    y += height;
  }
  return y - top;
}

float PagePainter::Creatures(Canvas* canvas, float x, float top, float width) {
  constexpr float kNameWidth = 250, kGap = 18;
  TextStyle name = Style(30, 34, kNight, Align::Left);
  name.faces.regular = &fonts_.display;
  const TextStyle about = Small(Align::Left);
  float y = top;
  for (const auto& creature : facts_.Creatures()) {
    // The name wraps in a 234 px column; with a null canvas this only measures.
    const float nameHeight = Text(creature.at("name"), name, canvas, x, y, kNameWidth - 16);
    const bool stomp = creature.at("stomp") == "yes";
    const std::u32string tag = stomp ? U"STOMP IT" : U"AVOID IT";
    // Pill width is the tracked label width plus 12 px padding on each side.
    const float tagSize = 19, tagWidth = fonts_.label.Measure(tag, tagSize, 0.1f) + 24;
    if (canvas != nullptr) {
      const Rect pill{x, y + nameHeight + 4, tagWidth, 30};
      canvas->FillRoundRect(pill, 15, stomp ? kLeaf : kDusk);
      fonts_.label.Draw(*canvas, tag, pill.x + 12, pill.y + (pill.h + fonts_.label.CapHeight(tagSize)) / 2, tagSize, kWhite, 0.1f);
    }
    const float aboutHeight = Text(creature.at("about"), about, canvas, x + kNameWidth, y, width - kNameWidth);
    // The row takes the taller of the name column (name, 4 px gap, 30 px pill, 4 px) and the about
    // text, plus an 18 px gap whose middle carries the divider.
    y += std::max(nameHeight + 38, aboutHeight) + kGap;
    if (canvas != nullptr) canvas->FillRect({x, y - kGap / 2 - 1, width, 1.5f}, kInkSoft.WithAlpha(0.35f));
  }
  // The last row's gap is left out; with no creatures the height is 0 rather than -18.
  return facts_.Creatures().empty() ? 0 : y - kGap - top;
}

float PagePainter::PasswordLog(Canvas* canvas, float x, float top, float width) {
  constexpr float kRow = 50, kHeader = 40, kBox = 38, kBoxGap = 7;
  const auto& levels = facts_.Levels();
  size_t letters = 0;
  // There are as many boxes as letters in the longest password: five letters give 5 * 45 - 7 = 218
  // px, right-aligned 12 px from the edge.
  for (const auto& level : levels) letters = std::max(letters, level.at("password").size());
  const float boxesWidth = letters * (kBox + kBoxGap) - kBoxGap;
  const float boxesX = x + width - boxesWidth - 12;
  const float height = kHeader + levels.size() * kRow;
  // Height depends only on the row count, so measuring needs no text layout.
  if (canvas == nullptr) return height;
  canvas->FillRoundRect({x, top, width, kHeader}, 6, kNight);
  const float headerBaseline = top + (kHeader + fonts_.label.CapHeight(20)) / 2;
  fonts_.label.Draw(*canvas, U"LEVEL", x + 14, headerBaseline, 20, kFirefly, 0.1f);
  fonts_.label.Draw(*canvas, U"PASSWORD", boxesX, headerBaseline, 20, kFirefly, 0.1f);
  const TextStyle name = Body(Align::Left);
  for (size_t i = 0; i < levels.size(); ++i) {
    const float y = top + kHeader + i * kRow;
    // Odd rows are shaded, so the first row, under the dark header, stays white.
    if (i % 2 == 1) canvas->FillRect({x, y, width, kRow}, kPaperShade);
    Badge(*canvas, {x + 36, y + kRow / 2}, 18, std::to_string(i + 1), kNight, kFirefly);
    // The name runs from x + 72 to 12 px short of the boxes and is centred vertically for a single
    // line of body text.
    Text(levels[i].at("name"), name, canvas, x + 72, y + (kRow - kBodyLeading) / 2, boxesX - x - 84);
    // The first level's password is printed as the example; the others are for the player to
    // write in.
    const std::u32string password = DecodeUtf8(levels[i].at("password"));
    // Every row gets the full set of boxes, even when that level's password is shorter.
    for (size_t k = 0; k < letters; ++k) {
      const Rect box{boxesX + k * (kBox + kBoxGap), y + (kRow - 42) / 2, kBox, 42};
      canvas->FillRoundRect(box, 5, kWhite);
      canvas->StrokeRoundRect(box, 5, 2, kInkSoft);
      if (i == 0 && k < password.size()) {
        const std::u32string letter(1, password[k]);
        const float size = 30;
        fonts_.display.Draw(*canvas, letter, box.x + (box.w - fonts_.display.Measure(letter, size)) / 2,
                            box.y + (box.h + fonts_.display.CapHeight(size)) / 2, size, kDusk);
      }
    }
  }
  // A 2 px rule closes the table, overlapping the last row by 1 px.
  canvas->FillRect({x, top + height - 1, width, 2}, kInkSoft.WithAlpha(0.6f));
  return height;
}
