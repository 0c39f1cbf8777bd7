/*
 * Lays out and paints the manual's ordinary pages. Check and Paint run the same block methods:
 * with a null canvas they only measure and keep the first fault in error_, and with a canvas they
 * also paint. PageBlocks makes a measuring pass to find fillRoom_ before the real pass. Blocks
 * places blocks one under another with gaps, and OneBlock sends each block by kind to its method.
 * The contents and the running title are worked out once in the constructor, so the page list
 * given there must be the one whose numbers are painted.
 */
#include "tools/manual-pages/page_painter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "tools/manual-pages/page_style.h"

// Pages, their frame and the blocks of running text; the cover, the drawings and the guides
// built from the game facts have files of their own.

namespace {

using namespace page_style;

std::u32string U(const std::string& text) { return DecodeUtf8(text); }

// Page numbers are the index plus one, so a cover counts as page 1. Cover and contents pages are
// skipped. Pages in a row with the same chapter name merge into one entry. A name that comes back
// after another chapter starts a new entry. Only Heading blocks, not subheadings, become sections.
// Example: cover, contents, then two pages of "Play" give one chapter "Play" at page 3.
std::vector<Chapter> ContentsOf(const std::vector<Page>& pages) {
  std::vector<Chapter> chapters;
  for (size_t i = 0; i < pages.size(); ++i) {
    const Page& page = pages[i];
    const bool contentsPage = std::any_of(page.blocks.begin(), page.blocks.end(),
                                          [](const Block& block) { return block.kind == Block::Kind::Contents; });
    if (page.cover || contentsPage) continue;
    if (chapters.empty() || chapters.back().name != page.chapter)
      chapters.push_back({page.chapter, static_cast<int>(i + 1), {}});
    for (const Block& block : page.blocks)
      if (block.kind == Block::Kind::Heading) chapters.back().sections.push_back(block.text);
  }
  return chapters;
}

// The manual's title, from its cover.
std::string TitleOf(const std::vector<Page>& pages) {
  for (const Page& page : pages)
    for (const Block& block : page.blocks)
      if (block.kind == Block::Kind::Title) return block.text;
  return {};
}

}  // namespace

// fonts, facts and pictures are held by reference and must outlive the painter.
PagePainter::PagePainter(const Fonts& fonts, const Facts& facts, const std::map<std::string, Canvas>& pictures,
                         const std::vector<Page>& pages)
    : fonts_(fonts), facts_(facts), pictures_(pictures), contents_(ContentsOf(pages)), title_(TitleOf(pages)) {}

// ---- Text styles ------------------------------------------------------------------------------

TextStyle PagePainter::Style(float size, float leading, Colour colour, Align align) const {
  TextStyle style;
  style.faces = {&fonts_.body, &fonts_.bodyItalic, &fonts_.bodyBold, &fonts_.bodyBoldItalic, &fonts_.keys, &fonts_.menu};
  style.size = size;
  style.leading = leading;
  style.colour = colour;
  style.align = align;
  return style;
}

TextStyle PagePainter::Body(Align align) const { return Style(kBodySize, kBodyLeading, kInk, align); }

TextStyle PagePainter::Small(Align align) const { return Style(kSmallSize, kSmallLeading, kInk, align); }

// Regular and italic faces are swapped, and so are bold and bold italic. Plain caption text is
// therefore set in italic, and text marked italic comes out upright.
TextStyle PagePainter::Caption() const {
  TextStyle style = Style(kSmallSize - 1, kSmallLeading - 2, kInkSoft, Align::Centre);
  std::swap(style.faces.regular, style.faces.italic);
  std::swap(style.faces.bold, style.faces.boldItalic);
  return style;
}

// ---- Pages ------------------------------------------------------------------------------------

bool PagePainter::Check(const Page& page, int number, std::string& error) {
  // Cleared so a fault from the page checked before does not carry over.
  error_.clear();
  if (page.cover) {
    for (const Block& block : page.blocks) {
      if (block.kind == Block::Kind::Picture) {
        if (const Canvas* picture = FindPicture(block.picture)) PicturePart(block, *picture);
        Text(block.text, Caption(), nullptr, 0, 0, kWidth);
      } else if (block.kind == Block::Kind::Badge || block.kind == Block::Kind::Imprint) {
        Text(block.text, Caption(), nullptr, 0, 0, kWidth);
      } else if (block.kind != Block::Kind::Title && block.kind != Block::Kind::Subtitle && error_.empty()) {
        error_ = "line " + std::to_string(block.line) +
                 ": the cover holds only a title, a subtitle, a picture, a badge and an imprint";
      }
    }
  } else {
    const float height = PageBlocks(page.blocks, nullptr, kContentTop, kContentBottom);
    // Overflow under half a pixel is forgiven. Example: content ending 0.4 px past the bottom
    // gives ceil(-0.1) = 0, no fault; 3.2 px past gives 3.
    const int over = static_cast<int>(std::ceil(kContentTop + height - kContentBottom - 0.5f));
    if (error_.empty() && over > 0) error_ = "its content is " + std::to_string(over) + " pixels too tall for the page";
  }
  if (error_.empty()) return true;
  error = "page " + std::to_string(number) + (page.cover ? " (cover)" : " (" + page.chapter + ")") + ": " + error_;
  return false;
}

void PagePainter::Paint(const Page& page, int number, Canvas& canvas) {
  canvas = Canvas(kWidth, kHeight, page.cover ? kNightDeep : kPaper);
  if (page.cover) {
    PaintCover(page, canvas);
  } else {
    PaintFrame(page, number, canvas);
    PageBlocks(page.blocks, &canvas, kContentTop, kContentBottom);
  }
}

// The ribbon's baseline centres the chapter name's cap height in the ribbon. The fireflies sit at
// fixed offsets from the right edge.
void PagePainter::PaintFrame(const Page& page, int number, Canvas& canvas) {
  // The chapter ribbon across the top, with a few fireflies at its end.
  const Rect ribbon{0, kRibbonTop, static_cast<float>(kWidth), kRibbonHeight};
  canvas.FillRect(ribbon, kNight);
  canvas.FillRect({0, ribbon.Bottom(), static_cast<float>(kWidth), 5}, kDusk);
  const float baseline = std::round(ribbon.y + (ribbon.h + fonts_.displayItalic.CapHeight(kRibbonSize)) / 2);
  fonts_.displayItalic.Draw(canvas, U(page.chapter), kMargin, baseline, kRibbonSize, kFirefly);
  const Point fireflies[] = {{kWidth - 150.0f, ribbon.y + 26}, {kWidth - 108.0f, ribbon.y + 50}, {kWidth - 70.0f, ribbon.y + 30}};
  for (const Point& p : fireflies) {
    canvas.Glow(p, 20, kFirefly.WithAlpha(0.55f));
    canvas.FillCircle(p, 3.5f, Colour::Hex(0xFFF8C8));
  }

  // The page number at the outer corner, the game's name at the inner one.
  const bool left = number % 2 == 0;
  const float numberX = left ? kMargin + 24 : kWidth - kMargin - 24;
  canvas.FillRect({kMargin, kFooterBaseline - 34, kWidth - 2 * kMargin, 1.5f}, kInkSoft.WithAlpha(0.5f));
  Badge(canvas, {numberX, kFooterBaseline}, 25, std::to_string(number), kNight, kFirefly);
  const std::u32string name = U(AsciiUpper(title_));
  const float nameWidth = fonts_.label.Measure(name, kFooterSize, 0.25f);
  const float nameX = left ? kWidth - kMargin - nameWidth : kMargin;
  fonts_.label.Draw(canvas, name, nameX, kFooterBaseline + fonts_.label.CapHeight(kFooterSize) / 2, kFooterSize, kInkSoft,
                    0.25f);
}

// ---- Blocks -----------------------------------------------------------------------------------

float PagePainter::PageBlocks(const std::vector<Block>& blocks, Canvas* canvas, float top, float bottom) {
  const float width = kWidth - 2 * kMargin;
  fillRoom_ = 0;
  if (std::any_of(blocks.begin(), blocks.end(), [](const Block& block) { return block.fill; }))
    fillRoom_ = std::max(0.0f, bottom - top - Blocks(blocks, nullptr, kMargin, top, width) - kBlockGap);
  return Blocks(blocks, canvas, kMargin, top, width);
}

// Gaps come before each block but the first. A heading gets 1.8 gaps, and a block after a heading
// or subheading gets half a gap. Nothing is added next to a Space block, which brings its own
// height.
float PagePainter::Blocks(const std::vector<Block>& blocks, Canvas* canvas, float x, float top, float width) {
  float y = top;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const float before = y;
    if (i > 0) {
      const Block::Kind kind = blocks[i].kind, previous = blocks[i - 1].kind;
      if (kind == Block::Kind::Heading) {
        y += kBlockGap * 1.8f;
      } else if (previous == Block::Kind::Heading || previous == Block::Kind::Subheading) {
        y += kBlockGap * 0.5f;
      } else if (kind != Block::Kind::Space && previous != Block::Kind::Space) {
        y += kBlockGap;
      }
    }
    const float height = OneBlock(blocks[i], canvas, x, y, width);
    // A picture left out for want of room takes no gap either.
    y = height == 0 && blocks[i].fill ? before : y + height;
  }
  return y - top;
}

// The block's line is put in front of a fault only when this block raised the page's first fault,
// so later faults cannot change the message.
float PagePainter::OneBlock(const Block& block, Canvas* canvas, float x, float top, float width) {
  const size_t errors = error_.size();
  float height = 0;
  switch (block.kind) {
    case Block::Kind::Heading:
      height = Heading(block, canvas, x, top, width);
      break;
    case Block::Kind::Subheading:
      height = Subheading(block.text, kDusk, block.centred, canvas, x, top, width);
      break;
    case Block::Kind::Paragraph:
      height = Paragraph(block, canvas, x, top, width);
      break;
    case Block::Kind::Bullets:
    case Block::Kind::Numbered:
      height = List(block, canvas, x, top, width);
      break;
    case Block::Kind::Table:
      height = Table(block.rows, block.header, canvas, x, top, width);
      break;
    case Block::Kind::Picture:
      height = Picture(block, canvas, x, top, width);
      break;
    case Block::Kind::Aside:
      height = Aside(block, canvas, x, top, width);
      break;
    case Block::Kind::Box:
      height = Box(block, canvas, x, top, width);
      break;
    case Block::Kind::Window:
      height = Window(block, canvas, x, top, width);
      break;
    case Block::Kind::Controller:
      height = Controller(canvas, x, top, width);
      break;
    case Block::Kind::Levels:
      height = Levels(canvas, x, top, width);
      break;
    case Block::Kind::Creatures:
      height = Creatures(canvas, x, top, width);
      break;
    case Block::Kind::PasswordLog:
      height = PasswordLog(canvas, x, top, width);
      break;
    // Levels are counted from index 1, so the first level is left out. Each level is shown by its
    // number from 1, with its password between asterisks, and levels are three spaces apart.
    // Example: three levels give "TEXT 2 *a*   3 *b*". With a single level nothing is drawn and
    // the height is 0.
    case Block::Kind::PasswordsUpsideDown: {
      std::string text;
      const auto& levels = facts_.Levels();
      for (size_t i = 1; i < levels.size(); ++i)
        text += (i > 1 ? "   " : "") + std::to_string(i + 1) + " *" + levels[i].at("password") + "*";
      height = text.empty() ? 0 : UpsideDown(block.text + " " + text, canvas, x, top, width);
      break;
    }
    case Block::Kind::UpsideDown:
      height = UpsideDown(block.text, canvas, x, top, width);
      break;
    case Block::Kind::Contents:
      height = Contents(canvas, x, top, width);
      break;
    case Block::Kind::Space:
      height = block.space;
      break;
    // The fault text replaces any fault already held.
    case Block::Kind::Title:
    case Block::Kind::Subtitle:
    case Block::Kind::Badge:
    case Block::Kind::Imprint:
      error_ = block.text + ": only the cover has a title, a subtitle, a badge and an imprint";
      break;
  }
  // Faults name the line of the block they were found in.
  if (error_.size() != errors && errors == 0) error_ = "line " + std::to_string(block.line) + ": " + error_;
  return height;
}

// Text that cannot be parsed takes no height and keeps its reason as the fault, if none came
// before.
float PagePainter::Text(const std::string& text, const TextStyle& style, Canvas* canvas, float x, float top, float width) {
  std::vector<Word> words;
  std::string reason;
  if (!ParseRichText(text, words, reason)) {
    if (error_.empty()) error_ = reason;
    return 0;
  }
  return FlowText(canvas, words, style, x, top, width);
}

float PagePainter::Paragraph(const Block& block, Canvas* canvas, float x, float top, float width) {
  // The centred flag takes precedence. Otherwise text is justified only in columns wider than
  // kJustifyWidth, so narrow columns such as an aside's text stay ragged.
  const TextStyle style = Body(block.centred ? Align::Centre : width > kJustifyWidth ? Align::Justify : Align::Left);
  if (!block.dropCap) return Text(block.text, style, canvas, x, top, width);
  std::vector<Word> words;
  std::string reason;
  if (!ParseRichText(block.text, words, reason) || words.front().pieces.front().kind != Piece::Kind::Text) {
    if (error_.empty()) error_ = reason.empty() ? "a drop capital needs a letter to start its paragraph" : reason;
    return 0;
  }
  // The first letter stands from the cap height of the first line down to the baseline of the
  // second, and those two lines start after it.
  std::u32string& first = words.front().pieces.front().text;
  const std::u32string capital = first.substr(0, 1);
  first.erase(0, 1);
  const float capHeight = fonts_.body.CapHeight(style.size);
  // The display size is chosen so the capital's cap height spans the body leading plus the body
  // cap height. This assumes cap height grows in step with size. Example: leading 30, body cap
  // height 20 and display CapHeight(1) of 0.7 give round(50 / 0.7) = 71.
  const float size = std::round((style.leading + capHeight) / fonts_.display.CapHeight(1));
  // The first two lines are pushed right by the capital's width plus 12 px.
  const Indent indent{fonts_.display.Measure(capital, size) + 12, 2};
  if (canvas != nullptr) {
    // Baseline of the second line: the first line's baseline, taken with its caps centred in the
    // leading, plus one leading.
    const float baseline = std::round(top + (style.leading + capHeight) / 2) + style.leading;
    fonts_.display.Draw(*canvas, capital, x, baseline, size, kDusk);
  }
  // At least two lines tall, so a one-line paragraph still leaves room for the capital.
  return std::max(FlowText(canvas, words, style, x, top, width, indent), 2 * style.leading);
}

// The display faces replace both regular and bold, so bold marks in a heading do not change its
// face.
float PagePainter::Heading(const Block& block, Canvas* canvas, float x, float top, float width) {
  TextStyle style = Style(kHeadingSize, kHeadingSize * 1.15f, kNight, block.centred ? Align::Centre : Align::Left);
  style.faces.regular = style.faces.bold = &fonts_.display;
  style.faces.italic = style.faces.boldItalic = &fonts_.displayItalic;
  const float height = Text(block.text, style, canvas, x, top, width);
  if (canvas != nullptr) {
    // A short stroke of dusk colours under the heading.
    const float left = block.centred ? x + (width - 90) / 2 : x;
    canvas->FillRect({left, top + height + 2, 70, 5}, kEmber);
    canvas->FillRect({left + 78, top + height + 2, 12, 5}, kDusk);
  }
  // The extra 10 px hold the stroke drawn below the text.
  return height + 10;
}

// A subheading is one line in capitals and never wraps, so a line wider than the column is a
// fault. It takes the cap height plus 12 px, with its baseline 4 px below the cap top.
float PagePainter::Subheading(const std::string& text, Colour colour, bool centred, Canvas* canvas, float x, float top,
                              float width) {
  const std::u32string upper = U(AsciiUpper(text));
  const float cap = fonts_.label.CapHeight(kSubheadingSize);
  const float textWidth = fonts_.label.Measure(upper, kSubheadingSize, kSubheadingTracking);
  if (textWidth > width && error_.empty()) error_ = "the subheading \"" + text + "\" is wider than its column";
  if (canvas != nullptr)
    fonts_.label.Draw(*canvas, upper, centred ? x + (width - textWidth) / 2 : x, top + cap + 4, kSubheadingSize, colour,
                      kSubheadingTracking);
  return cap + 12;
}

// Numbered items are indented 54 px to clear a badge of radius 19; bullets are indented 36 px.
// Each marker is centred on the middle of its item's first line, and items are 10 px apart.
float PagePainter::List(const Block& block, Canvas* canvas, float x, float top, float width) {
  const bool numbered = block.kind == Block::Kind::Numbered;
  const float indent = numbered ? 54 : 36;
  const TextStyle style = Body(Align::Left);
  float y = top;
  for (size_t i = 0; i < block.items.size(); ++i) {
    if (i > 0) y += 10;
    if (canvas != nullptr) {
      const Point centre{x + (numbered ? 19.0f : 11.0f), y + style.leading / 2};
      if (numbered) {
        Badge(*canvas, centre, 19, std::to_string(i + 1), kNight, kFirefly);
      } else {
        canvas->Glow(centre, 17, kFirefly.WithAlpha(0.8f));
        canvas->FillCircle(centre, 6.5f, kEmber);
      }
    }
    y += Text(block.items[i], style, canvas, x + indent, y, width - indent);
  }
  return y - top;
}

// For each column, natural is its widest cell set on one line and least is its widest single word,
// each with padding on both sides. Rows shorter than the widest row get empty cells.
float PagePainter::Table(const std::vector<std::vector<std::string>>& rows, bool header, Canvas* canvas, float x,
                         float top, float width) {
  constexpr float kPadX = 14, kPadY = 9;
  const TextStyle body = Style(kTableSize, kTableLeading, kInk, Align::Left);
  TextStyle head = body;
  head.faces.regular = &fonts_.bodyBold;
  head.colour = kFirefly;
  size_t columns = 0;
  for (const auto& row : rows) columns = std::max(columns, row.size());
  std::vector<std::vector<std::vector<Word>>> cells(rows.size());
  std::vector<float> natural(columns, 0), least(columns, 0);
  for (size_t r = 0; r < rows.size(); ++r) {
    const TextStyle& style = header && r == 0 ? head : body;
    cells[r].resize(columns);
    for (size_t c = 0; c < rows[r].size(); ++c) {
      std::string reason;
      if (!ParseRichText(rows[r][c], cells[r][c], reason) && error_.empty()) error_ = reason;
      natural[c] = std::max(natural[c], TextWidth(cells[r][c], style) + 2 * kPadX);
      least[c] = std::max(least[c], WidestWord(cells[r][c], style) + 2 * kPadX);
    }
  }
  // Columns share the width by how much text they hold; none narrower than its longest word.
  const float naturalSum = std::accumulate(natural.begin(), natural.end(), 0.0f);
  const float leastSum = std::accumulate(least.begin(), least.end(), 0.0f);
  std::vector<float> widths(columns);
  for (size_t c = 0; c < columns; ++c) {
    // When everything fits, columns are stretched in proportion: width 600 and natural widths 100
    // and 200 give 200 and 400. Otherwise each column gets its least width plus a share of the
    // width left over, in proportion to its slack. Width 500, natural 300 and 400, and least 100
    // and 100 give 220 and 280. The max(1, …) keeps the division off zero.
    if (naturalSum <= width)
      widths[c] = natural[c] * width / naturalSum;
    else
      widths[c] = least[c] + (natural[c] - least[c]) * std::max(0.0f, width - leastSum) / std::max(1.0f, naturalSum - leastSum);
  }
  if (leastSum > width && error_.empty()) error_ = "a table is wider than its column";

  float y = top;
  for (size_t r = 0; r < rows.size(); ++r) {
    const TextStyle& style = header && r == 0 ? head : body;
    float height = 0;
    for (size_t c = 0; c < columns; ++c)
      height = std::max(height, FlowText(nullptr, cells[r][c], style, 0, 0, widths[c] - 2 * kPadX));
    height += 2 * kPadY;
    if (canvas != nullptr) {
      if (header && r == 0)
        canvas->FillRoundRect({x, y, width, height}, 6, kNight);
      else if ((r + header) % 2 == 0)
        canvas->FillRect({x, y, width, height}, kPaperShade);
      float cx = x;
      for (size_t c = 0; c < columns; ++c) {
        FlowText(canvas, cells[r][c], style, cx + kPadX, y + kPadY, widths[c] - 2 * kPadX);
        cx += widths[c];
      }
    }
    y += height;
  }
  // A rule 2 px thick runs under the last row.
  if (canvas != nullptr) canvas->FillRect({x, y - 1, width, 2}, kInkSoft.WithAlpha(0.6f));
  return y - top;
}

Rect PagePainter::PicturePart(const Block& block, const Canvas& picture) {
  const Rect whole{0, 0, static_cast<float>(picture.Width()), static_cast<float>(picture.Height())};
  // A crop width of 0 means the whole picture. Only the crop's right and bottom edges are checked
  // against the picture's size; on a fault the whole picture is used.
  if (block.crop[2] == 0) return whole;
  const Rect part{static_cast<float>(block.crop[0]), static_cast<float>(block.crop[1]), static_cast<float>(block.crop[2]),
                  static_cast<float>(block.crop[3])};
  if (part.Right() <= whole.w && part.Bottom() <= whole.h) return part;
  if (error_.empty()) error_ = "the crop reaches outside the picture";
  return whole;
}

const Canvas* PagePainter::FindPicture(const std::string& name) {
  const auto picture = pictures_.find(name);
  if (picture != pictures_.end()) return &picture->second;
  if (error_.empty()) error_ = "there is no picture \"" + name + "\" among the captures";
  return nullptr;
}

// A bezel of 7 px surrounds the screen. The height follows the shown part's aspect ratio, and the
// frame is centred in the column.
float PagePainter::Picture(const Block& block, Canvas* canvas, float x, float top, float width) {
  const Canvas* picture = FindPicture(block.picture);
  if (picture == nullptr) return 0;
  constexpr float kBezel = 7;
  const Rect part = PicturePart(block, *picture);
  float w = std::round(width * block.width);
  if (block.fill) {
    // As wide as the room below allows, caption included; left out when there is little room.
    constexpr float kLeast = 170, kCaptionRoom = 12 + kSmallLeading;
    const float room = fillRoom_ - (block.text.empty() ? 0 : kCaptionRoom);
    if (room < kLeast) return 0;
    // The width is capped so the framed height fits the room. Example: room 400 and a 320×240 part
    // give floor(386 × 4/3 + 14) = 528 and a height of round(514 × 0.75) + 14 = 400. kCaptionRoom
    // reserves one line of caption, and under 170 px of room the picture is left out.
    w = std::min(w, std::floor((room - 2 * kBezel) * part.w / part.h + 2 * kBezel));
  }
  const float h = std::round((w - 2 * kBezel) * part.h / part.w) + 2 * kBezel;
  const Rect frame{std::round(x + (width - w) / 2), top, w, h};
  const Rect screen = frame.Inset(kBezel);
  const float sx = screen.w / part.w, sy = screen.h / part.h;
  // Marks are in the picture's pixels, edges included, and must lie within the shown part. They
  // are mapped onto the screen with the scales sx and sy.
  for (const Mark& mark : block.marks)
    if ((mark.x < part.x || mark.y < part.y || mark.x > part.Right() || mark.y > part.Bottom()) && error_.empty())
      error_ = "mark " + std::to_string(mark.number) + " lies outside the picture";
  if (canvas != nullptr) {
    // A soft shadow is drawn first, offset 6 px right and 7 px down, then the frame over it.
    canvas->FillRoundRect({frame.x + 6, frame.y + 7, frame.w, frame.h}, 12, kInk.WithAlpha(0.25f));
    canvas->FillRoundRect(frame, 12, kNightDeep);
    canvas->DrawPicture(*picture, part, screen, 5);
    for (const Mark& mark : block.marks) {
      const Point centre{screen.x + (mark.x - part.x) * sx, screen.y + (mark.y - part.y) * sy};
      canvas->FillCircle({centre.x + 2, centre.y + 3}, 19, kNightDeep.WithAlpha(0.5f));
      Badge(*canvas, centre, 19, std::to_string(mark.number), kFirefly, kNight);
      canvas->StrokeCircle(centre, 19, 2.5f, kNight);
    }
  }
  if (block.text.empty()) return h;
  // The caption sits 12 px under the frame and is as wide as the frame.
  return h + 12 + Text(block.text, Caption(), canvas, frame.x, top + h + 12, frame.w);
}

float PagePainter::Aside(const Block& block, Canvas* canvas, float x, float top, float width) {
  // The picture takes block.width of the column. The text takes what is left, less kColumnGap.
  const float pictureWidth = std::round(width * block.width);
  const float textWidth = width - pictureWidth - kColumnGap;
  // A copy of the block with width 1 is drawn as a picture, so it fills exactly pictureWidth. The
  // aside is as tall as its taller side.
  Block picture = block;
  picture.kind = Block::Kind::Picture;
  picture.width = 1;
  const float pictureX = block.right ? x + width - pictureWidth : x;
  const float textX = block.right ? x : x + pictureWidth + kColumnGap;
  const float pictureHeight = Picture(picture, canvas, pictureX, top, pictureWidth);
  const float textHeight = Blocks(block.children, canvas, textX, top, textWidth);
  return std::max(pictureHeight, textHeight);
}

float PagePainter::Box(const Block& block, Canvas* canvas, float x, float top, float width) {
  constexpr float kPad = 24;
  // The title and content are measured first so the framed box can be painted before them;
  // painting it afterwards would cover the text. The title's height includes 8 px below it.
  const float title = block.text.empty() ? 0 : Subheading(block.text, kLeaf, false, nullptr, 0, 0, width) + 8;
  const float content = Blocks(block.children, nullptr, x + kPad, top + kPad + title, width - 2 * kPad);
  const float height = 2 * kPad + title + content;
  if (canvas != nullptr) {
    canvas->FillRoundRect({x, top, width, height}, 18, kPaperShade);
    canvas->StrokeRoundRect({x, top, width, height}, 18, 3, kLeaf.WithAlpha(0.8f));
    // The title is drawn 4 px above the inner padding so its caps line up with the padding edge.
    if (title > 0) Subheading(block.text, kLeaf, false, canvas, x + kPad, top + kPad - 4, width - 2 * kPad);
    Blocks(block.children, canvas, x + kPad, top + kPad + title, width - 2 * kPad);
  }
  return height;
}

float PagePainter::UpsideDown(const std::string& text, Canvas* canvas, float x, float top, float width) {
  TextStyle style = Caption();
  // The text is measured first to find the rectangle, then painted upright and turned 180° within
  // that rectangle.
  const float height = Text(text, style, nullptr, x, top, width);
  if (canvas != nullptr) {
    Text(text, style, canvas, x, top, width);
    canvas->Rotate180({x, top, width, height});
  }
  return height;
}

// Each chapter takes a 52 px line: its name on the left, its page number flush right and dots
// every 14 px between them. The sections are in italic, indented 28 px and 100 px narrower than
// the column. The 10 px after the last chapter is not counted; with no chapters the result is -10.
float PagePainter::Contents(Canvas* canvas, float x, float top, float width) {
  constexpr float kSize = 36, kLine = 52;
  const Typeface& face = fonts_.display;
  TextStyle sections = Style(kSmallSize, kSmallLeading, kInkSoft, Align::Left);
  std::swap(sections.faces.regular, sections.faces.italic);
  float y = top;
  for (const Chapter& chapter : contents_) {
    if (canvas != nullptr) {
      const float baseline = y + (kLine + face.CapHeight(kSize)) / 2;
      const std::u32string name = U(chapter.name), page = U(std::to_string(chapter.page));
      const float nameWidth = face.Draw(*canvas, name, x, baseline, kSize, kNight);
      const float pageWidth = face.Measure(page, kSize);
      face.Draw(*canvas, page, x + width - pageWidth, baseline, kSize, kNight);
      for (float dot = x + nameWidth + 16; dot < x + width - pageWidth - 14; dot += 14)
        canvas->FillCircle({dot, baseline - 3}, 2, kInkSoft.WithAlpha(0.7f));
    }
    y += kLine;
    if (!chapter.sections.empty()) {
      std::string joined;
      // The dot between two sections stays at the end of a line, never starting one.
      for (const std::string& section : chapter.sections) joined += (joined.empty() ? "" : "\u00A0\u00B7 ") + section;
      // The sections begin 4 px up, into the foot of the chapter line.
      y += Text(joined, sections, canvas, x + 28, y - 4, width - 100);
    }
    y += 10;
  }
  return y - 10 - top;
}

// A single character is set at 1.15 times the radius; longer text is set at the radius. Example:
// radius 19 gives size 22 for "7" and 19 for "12". The label is centred across by its measured
// width and down by half its cap height.
void PagePainter::Badge(Canvas& canvas, Point centre, float radius, const std::string& text, Colour face, Colour ink) {
  canvas.FillCircle(centre, radius, face);
  const std::u32string label = U(text);
  const float size = std::round(radius * (label.size() > 1 ? 1.0f : 1.15f));
  const float width = fonts_.keys.Measure(label, size);
  fonts_.keys.Draw(canvas, label, centre.x - width / 2, std::round(centre.y + fonts_.keys.CapHeight(size) / 2), size, ink);
}
