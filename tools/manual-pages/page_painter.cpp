#include "tools/manual-pages/page_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <numeric>

#include "tools/manual-pages/page_style.h"

namespace {

using namespace page_style;

std::u32string U(const std::string& text) { return DecodeUtf8(text); }

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

// A repeatable scatter of points for stars and fireflies.
class Scatter {
 public:
  explicit Scatter(uint32_t seed) : state_(seed) {}
  float Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }

 private:
  uint32_t state_;
};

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

std::string WidgetValue(std::string_view line) {
  const size_t colon = line.find(": ");
  return colon == std::string_view::npos ? std::string() : std::string(line.substr(colon + 2));
}

}  // namespace

namespace {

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

TextStyle PagePainter::Caption() const {
  TextStyle style = Style(kSmallSize - 1, kSmallLeading - 2, kInkSoft, Align::Centre);
  std::swap(style.faces.regular, style.faces.italic);
  std::swap(style.faces.bold, style.faces.boldItalic);
  return style;
}

// ---- Pages ------------------------------------------------------------------------------------

bool PagePainter::Check(const Page& page, int number, std::string& error) {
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
  const std::u32string name = U(Upper(title_));
  const float nameWidth = fonts_.label.Measure(name, kFooterSize, 0.25f);
  const float nameX = left ? kWidth - kMargin - nameWidth : kMargin;
  fonts_.label.Draw(canvas, name, nameX, kFooterBaseline + fonts_.label.CapHeight(kFooterSize) / 2, kFooterSize, kInkSoft,
                    0.25f);
}

void PagePainter::PaintCover(const Page& page, Canvas& canvas) {
  CoverSky(canvas);
  for (const Block& block : page.blocks) {
    switch (block.kind) {
      case Block::Kind::Title:
        CoverTitle(block.text, canvas);
        break;
      case Block::Kind::Subtitle:
        CoverSubtitle(block.text, canvas);
        break;
      case Block::Kind::Picture:
        CoverPicture(block, canvas);
        break;
      case Block::Kind::Badge:
        CoverBadge(block.text, canvas);
        break;
      case Block::Kind::Imprint:
        CoverImprint(block.text, canvas);
        break;
      default:
        break;
    }
  }
}

// A dusk sky with its first stars, over far hills, then near hills with a row of pines, and
// fireflies rising from the valley.
void PagePainter::CoverSky(Canvas& canvas) {
  const float w = kWidth, h = kHeight;
  const Colour dusk = Colour::Hex(0x3A2159), farHills = Colour::Hex(0x2A1A40), pine = Colour::Hex(0x170F26);
  canvas.VerticalGradient({0, 0, w, h * 0.5f}, kNightDeep, dusk);
  canvas.VerticalGradient({0, h * 0.5f, w, h * 0.28f}, dusk, kDusk);
  canvas.VerticalGradient({0, h * 0.78f, w, h * 0.22f}, kDusk, kEmber);
  Scatter stars(7);
  for (int i = 0; i < 120; ++i) {
    const Point p{stars.Next() * w, stars.Next() * h * 0.55f};
    canvas.FillCircle(p, 0.8f + stars.Next() * 1.6f, kWhite.WithAlpha(0.25f + stars.Next() * 0.6f));
  }
  auto farRidge = [&](float x) { return h * 0.80f + 34 * std::sin(x / 120) + 14 * std::sin(x / 41 + 1); };
  auto nearRidge = [&](float x) { return h * 0.89f + 18 * std::sin(x / 90 + 2) + 8 * std::sin(x / 33); };
  std::vector<Point> far{{0, h}}, near{{0, h}};
  for (float x = 0; x <= w; x += 8) {
    far.push_back({x, farRidge(x)});
    near.push_back({x, nearRidge(x)});
  }
  far.push_back({w, h});
  near.push_back({w, h});
  canvas.FillPolygon(far, farHills);
  Scatter pines(3);
  for (float x = -10; x < w + 20; x += 26 + pines.Next() * 22) {
    const float base = nearRidge(x) + 6, tall = 60 + pines.Next() * 70, half = tall * 0.28f;
    canvas.FillPolygon({{x - half, base}, {x + half, base}, {x, base - tall}}, pine);
  }
  canvas.FillPolygon(near, pine);
  Scatter fireflies(11);
  for (int i = 0; i < 34; ++i) {
    const Point p{40 + fireflies.Next() * (w - 80), h * 0.52f + fireflies.Next() * h * 0.4f};
    canvas.Glow(p, 12 + fireflies.Next() * 16, kFirefly.WithAlpha(0.7f));
    canvas.FillCircle(p, 2.6f, Colour::Hex(0xFFFBD8));
  }
}

// Gold letters with a dark edge, the way the title screen draws them: the fill runs from pale
// gold at the top to ember at the foot, band by band.
void PagePainter::CoverTitle(const std::string& title, Canvas& canvas) {
  using namespace cover;
  const std::u32string text = U(title);
  const Typeface& face = fonts_.display;
  const float size = std::min(kTitleLargest, kTitleWidth / face.Measure(text, 1, kTitleTracking));
  const float x = (kWidth - face.Measure(text, size, kTitleTracking)) / 2;
  constexpr int kEdgeSteps = 24;
  for (int i = 0; i < kEdgeSteps; ++i) {
    const float angle = i * 2 * std::numbers::pi_v<float> / kEdgeSteps;
    face.Draw(canvas, text, x + kTitleEdge * std::cos(angle), kTitleBaseline + kTitleEdge * (1 + std::sin(angle)), size,
              kNightDeep, kTitleTracking);
  }
  constexpr int kBands = 16;
  const float top = kTitleBaseline - face.CapHeight(size), band = (kTitleBaseline - top) / kBands;
  for (int i = 0; i < kBands; ++i) {
    canvas.ClipRows(i == 0 ? 0 : std::floor(top + i * band), i == kBands - 1 ? kHeight : std::floor(top + (i + 1) * band));
    face.Draw(canvas, text, x, kTitleBaseline, size, kPaleGold.Mix(kEmber, static_cast<float>(i) / (kBands - 1)),
              kTitleTracking);
  }
  canvas.ClearClip();
}

void PagePainter::CoverSubtitle(const std::string& subtitle, Canvas& canvas) {
  using namespace cover;
  const std::u32string text = U(subtitle);
  const float x = (kWidth - fonts_.displayItalic.Measure(text, kSubtitleSize)) / 2;
  fonts_.displayItalic.Draw(canvas, text, x + 3, kSubtitleBaseline + 3, kSubtitleSize, kNightDeep);
  fonts_.displayItalic.Draw(canvas, text, x, kSubtitleBaseline, kSubtitleSize, kWhite);
}

// A picture of the game as a photograph with a white border.
void PagePainter::CoverPicture(const Block& block, Canvas& canvas) {
  using namespace cover;
  const Canvas* picture = FindPicture(block.picture);
  if (picture == nullptr) return;
  const Rect part = PicturePart(block, *picture);
  const float width = std::round(kWidth * block.width), height = std::round(width * part.h / part.w);
  const Rect photo{std::round((kWidth - width) / 2), kPictureTop, width, height};
  canvas.FillRect({photo.x - kPhotoBorder + 10, photo.y + 4, photo.w + 2 * kPhotoBorder, photo.h + 2 * kPhotoBorder},
                  kNightDeep.WithAlpha(0.45f));
  canvas.FillRect({photo.x - kPhotoBorder, photo.y - kPhotoBorder, photo.w + 2 * kPhotoBorder, photo.h + 2 * kPhotoBorder},
                  kPhotoWhite);
  canvas.DrawPicture(*picture, part, photo);
  if (block.text.empty()) return;
  TextStyle caption = Caption();
  caption.colour = kWhite;
  Text(block.text, caption, &canvas, photo.x, photo.Bottom() + 2 * kPhotoBorder, photo.w);
}

// A star-burst sticker over the picture's corner.
void PagePainter::CoverBadge(const std::string& text, Canvas& canvas) {
  using namespace cover;
  constexpr int kPoints = 20;
  std::vector<Point> star, shadow;
  for (int i = 0; i < 2 * kPoints; ++i) {
    const float angle = i * std::numbers::pi_v<float> / kPoints - 0.2f, radius = i % 2 ? 84 : 100;
    star.push_back({kBadgeCentre.x + radius * std::cos(angle), kBadgeCentre.y + radius * std::sin(angle)});
    shadow.push_back({star.back().x + 5, star.back().y + 6});
  }
  canvas.FillPolygon(shadow, kNightDeep.WithAlpha(0.5f));
  canvas.FillPolygon(star, kEmber);
  canvas.StrokeCircle(kBadgeCentre, 74, 3, kFirefly);
  TextStyle style = Style(kBadgeSize, kBadgeSize + 4, kWhite, Align::Centre);
  style.faces.regular = &fonts_.label;
  const float width = 140, height = Text(text, style, nullptr, 0, 0, width);
  Text(text, style, &canvas, kBadgeCentre.x - width / 2, kBadgeCentre.y - height / 2, width);
}

// The maker's name along the foot of the cover.
void PagePainter::CoverImprint(const std::string& imprint, Canvas& canvas) {
  using namespace cover;
  canvas.FillRect({0, kHeight - kImprintHeight, static_cast<float>(kWidth), kImprintHeight}, kNightDeep.WithAlpha(0.82f));
  const std::u32string text = U(Upper(imprint));
  const float width = fonts_.label.Measure(text, kImprintSize, kImprintTracking);
  fonts_.label.Draw(canvas, text, (kWidth - width) / 2, kHeight - kImprintHeight / 2 + fonts_.label.CapHeight(kImprintSize) / 2,
                    kImprintSize, kFirefly, kImprintTracking);
}

// ---- Blocks -----------------------------------------------------------------------------------

float PagePainter::PageBlocks(const std::vector<Block>& blocks, Canvas* canvas, float top, float bottom) {
  const float width = kWidth - 2 * kMargin;
  fillRoom_ = 0;
  if (std::any_of(blocks.begin(), blocks.end(), [](const Block& block) { return block.fill; }))
    fillRoom_ = std::max(0.0f, bottom - top - Blocks(blocks, nullptr, kMargin, top, width) - kBlockGap);
  return Blocks(blocks, canvas, kMargin, top, width);
}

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
  const float size = std::round((style.leading + capHeight) / fonts_.display.CapHeight(1));
  const Indent indent{fonts_.display.Measure(capital, size) + 12, 2};
  if (canvas != nullptr) {
    const float baseline = std::round(top + (style.leading + capHeight) / 2) + style.leading;
    fonts_.display.Draw(*canvas, capital, x, baseline, size, kDusk);
  }
  return std::max(FlowText(canvas, words, style, x, top, width, indent), 2 * style.leading);
}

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
  return height + 10;
}

float PagePainter::Subheading(const std::string& text, Colour colour, bool centred, Canvas* canvas, float x, float top,
                              float width) {
  const std::u32string upper = U(Upper(text));
  const float cap = fonts_.label.CapHeight(kSubheadingSize);
  const float textWidth = fonts_.label.Measure(upper, kSubheadingSize, kSubheadingTracking);
  if (textWidth > width && error_.empty()) error_ = "the subheading \"" + text + "\" is wider than its column";
  if (canvas != nullptr)
    fonts_.label.Draw(*canvas, upper, centred ? x + (width - textWidth) / 2 : x, top + cap + 4, kSubheadingSize, colour,
                      kSubheadingTracking);
  return cap + 12;
}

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
  if (canvas != nullptr) canvas->FillRect({x, y - 1, width, 2}, kInkSoft.WithAlpha(0.6f));
  return y - top;
}

Rect PagePainter::PicturePart(const Block& block, const Canvas& picture) {
  const Rect whole{0, 0, static_cast<float>(picture.Width()), static_cast<float>(picture.Height())};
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
    w = std::min(w, std::floor((room - 2 * kBezel) * part.w / part.h + 2 * kBezel));
  }
  const float h = std::round((w - 2 * kBezel) * part.h / part.w) + 2 * kBezel;
  const Rect frame{std::round(x + (width - w) / 2), top, w, h};
  const Rect screen = frame.Inset(kBezel);
  const float sx = screen.w / part.w, sy = screen.h / part.h;
  for (const Mark& mark : block.marks)
    if ((mark.x < part.x || mark.y < part.y || mark.x > part.Right() || mark.y > part.Bottom()) && error_.empty())
      error_ = "mark " + std::to_string(mark.number) + " lies outside the picture";
  if (canvas != nullptr) {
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
  return h + 12 + Text(block.text, Caption(), canvas, frame.x, top + h + 12, frame.w);
}

float PagePainter::Aside(const Block& block, Canvas* canvas, float x, float top, float width) {
  const float pictureWidth = std::round(width * block.width);
  const float textWidth = width - pictureWidth - kColumnGap;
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
  const float title = block.text.empty() ? 0 : Subheading(block.text, kLeaf, false, nullptr, 0, 0, width) + 8;
  const float content = Blocks(block.children, nullptr, x + kPad, top + kPad + title, width - 2 * kPad);
  const float height = 2 * kPad + title + content;
  if (canvas != nullptr) {
    canvas->FillRoundRect({x, top, width, height}, 18, kPaperShade);
    canvas->StrokeRoundRect({x, top, width, height}, 18, 3, kLeaf.WithAlpha(0.8f));
    if (title > 0) Subheading(block.text, kLeaf, false, canvas, x + kPad, top + kPad - 4, width - 2 * kPad);
    Blocks(block.children, canvas, x + kPad, top + kPad + title, width - 2 * kPad);
  }
  return height;
}

// A PC menu window as the GUI draws it: a title bar, then one widget a row.
float PagePainter::Window(const Block& block, Canvas* canvas, float x, float top, float width) {
  using namespace menu;
  const Typeface& face = fonts_.menu;
  const float frame = kFontSize + 2 * kFramePaddingY;
  const float cap = face.CapHeight(kFontSize);
  float inner = kButtonWidth;
  for (const std::string& line : block.items) {
    const std::string kind = line.substr(0, line.find(' '));
    if (kind != "button" && kind != "check" && kind != "combo" && kind != "slider") {
      if (error_.empty()) error_ = "a window holds button, check, combo and slider lines, not \"" + line + "\"";
      return 0;
    }
    if (kind != "button") {
      const float field = kind == "check" ? frame : kFieldWidth;
      inner = std::max(inner, field + kSpacingX + face.Measure(U(WidgetLabel(line)), kFontSize));
    }
  }
  const float windowWidth = inner + 2 * kWindowPadding;
  const float height = frame + 2 * kWindowPadding + block.items.size() * (frame + kSpacingY) - kSpacingY;
  if (windowWidth > width && error_.empty()) error_ = "the window is wider than its column";
  if (canvas == nullptr) return height;

  const Rect window{std::round(x + (width - windowWidth) / 2), top, windowWidth, height};
  canvas->FillRect({window.x + 6, window.y + 7, window.w, window.h}, kInk.WithAlpha(0.25f));
  canvas->FillRect(window, kWindow);
  canvas->FillRect({window.x, window.y, window.w, frame}, kTitle);
  canvas->StrokeRoundRect(window, 0, 1.5f, kBorder);
  const std::u32string title = U(block.text);
  face.Draw(*canvas, title, window.x + (window.w - face.Measure(title, kFontSize)) / 2, window.y + (frame + cap) / 2,
            kFontSize, kText);
  float y = window.y + frame + kWindowPadding;
  const float left = window.x + kWindowPadding;
  for (const std::string& line : block.items) {
    const std::string kind = line.substr(0, line.find(' '));
    const std::u32string text = U(WidgetLabel(line)), shown = U(WidgetValue(line));
    const float baseline = std::round(y + (frame + cap) / 2);
    if (kind == "button") {
      canvas->FillRect({left, y, kButtonWidth, frame}, kButton);
      face.Draw(*canvas, text, left + (kButtonWidth - face.Measure(text, kFontSize)) / 2, baseline, kFontSize, kText);
    } else {
      const float field = kind == "check" ? frame : kFieldWidth;
      canvas->FillRect({left, y, field, frame}, kField);
      if (kind == "check" && shown == U"on") {
        const float s = frame;
        canvas->Line({left + s * 0.22f, y + s * 0.52f}, {left + s * 0.42f, y + s * 0.72f}, 3.5f, kText);
        canvas->Line({left + s * 0.42f, y + s * 0.72f}, {left + s * 0.78f, y + s * 0.28f}, 3.5f, kText);
      } else if (kind == "combo") {
        canvas->FillRect({left + field - frame, y, frame, frame}, kButton);
        const float cx = left + field - frame / 2, cy = y + frame / 2;
        canvas->FillPolygon({{cx - 6, cy - 3}, {cx + 6, cy - 3}, {cx, cy + 5}}, kText);
        face.Draw(*canvas, shown, left + kFramePaddingX, baseline, kFontSize, kText);
      } else if (kind == "slider") {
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
  const float w = std::min(width, 600.0f), h = std::round(w * 0.44f);
  if (canvas == nullptr) return h;
  const float left = x + (width - w) / 2;
  auto at = [&](float fx, float fy) { return Point{left + fx * w, top + fy * h}; };
  const Colour shell = Colour::Hex(0x2D2A35), rim = Colour::Hex(0x4A4553), dark = Colour::Hex(0x16141B);
  const float grip = 0.4f * h;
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
  const float arm = grip * 0.46f, reach = grip * 1.42f;
  canvas->FillRoundRect({pad.x - reach / 2, pad.y - arm / 2, reach, arm}, 5, dark);
  canvas->FillRoundRect({pad.x - arm / 2, pad.y - reach / 2, arm, reach}, 5, dark);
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
  const Point buttons[] = {at(0.69f, 0.66f), at(0.8f, 0.53f), at(0.91f, 0.4f)};
  const char* names[] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) {
    canvas->FillCircle({buttons[i].x, buttons[i].y + 3}, 0.052f * w, dark);
    Badge(*canvas, buttons[i], 0.05f * w, names[i], kNight, kFirefly);
  }
  return h;
}

// One row a level: its number, name and look, and under them a word about it.
float PagePainter::Levels(Canvas* canvas, float x, float top, float width) {
  constexpr float kPad = 10, kBadge = 21, kNameSize = 29, kNameLine = 40;
  const float textX = x + 2 * kBadge + 24, textWidth = x + width - textX - kPad;
  const Typeface& face = fonts_.display;
  const TextStyle about = Small(Align::Left);
  const auto& levels = facts_.Levels();
  float y = top;
  for (size_t i = 0; i < levels.size(); ++i) {
    const auto& level = levels[i];
    const std::u32string name = U(level.at("name")), look = U("  \u00B7  " + level.at("look"));
    const float nameWidth = face.Measure(name, kNameSize);
    if (nameWidth + fonts_.bodyItalic.Measure(look, kSmallSize) > textWidth && error_.empty())
      error_ = "the name and look of level " + std::to_string(i + 1) + " are wider than the guide";
    const float height = kNameLine + Text(level.at("about"), about, nullptr, 0, 0, textWidth) + 2 * kPad;
    if (canvas != nullptr) {
      if (i % 2 == 0) canvas->FillRoundRect({x, y, width, height}, 12, kPaperShade);
      const float baseline = std::round(y + kPad + (kNameLine + face.CapHeight(kNameSize)) / 2);
      Badge(*canvas, {x + kPad + kBadge, baseline - face.CapHeight(kNameSize) / 2}, kBadge, std::to_string(i + 1), kNight,
            kFirefly);
      face.Draw(*canvas, name, textX, baseline, kNameSize, kNight);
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
    const float nameHeight = Text(creature.at("name"), name, canvas, x, y, kNameWidth - 16);
    const bool stomp = creature.at("stomp") == "yes";
    const std::u32string tag = stomp ? U"STOMP IT" : U"AVOID IT";
    const float tagSize = 19, tagWidth = fonts_.label.Measure(tag, tagSize, 0.1f) + 24;
    if (canvas != nullptr) {
      const Rect pill{x, y + nameHeight + 4, tagWidth, 30};
      canvas->FillRoundRect(pill, 15, stomp ? kLeaf : kDusk);
      fonts_.label.Draw(*canvas, tag, pill.x + 12, pill.y + (pill.h + fonts_.label.CapHeight(tagSize)) / 2, tagSize, kWhite, 0.1f);
    }
    const float aboutHeight = Text(creature.at("about"), about, canvas, x + kNameWidth, y, width - kNameWidth);
    y += std::max(nameHeight + 38, aboutHeight) + kGap;
    if (canvas != nullptr) canvas->FillRect({x, y - kGap / 2 - 1, width, 1.5f}, kInkSoft.WithAlpha(0.35f));
  }
  return facts_.Creatures().empty() ? 0 : y - kGap - top;
}

float PagePainter::PasswordLog(Canvas* canvas, float x, float top, float width) {
  constexpr float kRow = 50, kHeader = 40, kBox = 38, kBoxGap = 7;
  const auto& levels = facts_.Levels();
  size_t letters = 0;
  for (const auto& level : levels) letters = std::max(letters, level.at("password").size());
  const float boxesWidth = letters * (kBox + kBoxGap) - kBoxGap;
  const float boxesX = x + width - boxesWidth - 12;
  const float height = kHeader + levels.size() * kRow;
  if (canvas == nullptr) return height;
  canvas->FillRoundRect({x, top, width, kHeader}, 6, kNight);
  const float headerBaseline = top + (kHeader + fonts_.label.CapHeight(20)) / 2;
  fonts_.label.Draw(*canvas, U"LEVEL", x + 14, headerBaseline, 20, kFirefly, 0.1f);
  fonts_.label.Draw(*canvas, U"PASSWORD", boxesX, headerBaseline, 20, kFirefly, 0.1f);
  const TextStyle name = Body(Align::Left);
  for (size_t i = 0; i < levels.size(); ++i) {
    const float y = top + kHeader + i * kRow;
    if (i % 2 == 1) canvas->FillRect({x, y, width, kRow}, kPaperShade);
    Badge(*canvas, {x + 36, y + kRow / 2}, 18, std::to_string(i + 1), kNight, kFirefly);
    Text(levels[i].at("name"), name, canvas, x + 72, y + (kRow - kBodyLeading) / 2, boxesX - x - 84);
    // The first level's password is printed as the example; the others are for the player to
    // write in.
    const std::u32string password = U(levels[i].at("password"));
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
  canvas->FillRect({x, top + height - 1, width, 2}, kInkSoft.WithAlpha(0.6f));
  return height;
}

float PagePainter::UpsideDown(const std::string& text, Canvas* canvas, float x, float top, float width) {
  TextStyle style = Caption();
  const float height = Text(text, style, nullptr, x, top, width);
  if (canvas != nullptr) {
    Text(text, style, canvas, x, top, width);
    canvas->Rotate180({x, top, width, height});
  }
  return height;
}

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
      y += Text(joined, sections, canvas, x + 28, y - 4, width - 100);
    }
    y += 10;
  }
  return y - 10 - top;
}

void PagePainter::Badge(Canvas& canvas, Point centre, float radius, const std::string& text, Colour face, Colour ink) {
  canvas.FillCircle(centre, radius, face);
  const std::u32string label = U(text);
  const float size = std::round(radius * (label.size() > 1 ? 1.0f : 1.15f));
  const float width = fonts_.keys.Measure(label, size);
  fonts_.keys.Draw(canvas, label, centre.x - width / 2, std::round(centre.y + fonts_.keys.CapHeight(size) / 2), size, ink);
}
