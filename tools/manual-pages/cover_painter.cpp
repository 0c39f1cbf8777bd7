/*
 * Paints the cover page. PaintCover lays down the sky first, then draws the page's blocks in order
 * with the cover helper for each kind and ignores other kinds, so later blocks paint over earlier
 * ones. Positions come from the page_style constants. Stars, pines and fireflies come from
 * fixed-seed Scatter sequences, so every run draws the same cover. CoverTitle paints through clip
 * rows and must clear them before returning; otherwise the clip would hold for every later block.
 */
#include <cmath>
#include <numbers>

#include "tools/manual-pages/page_painter.h"
#include "tools/manual-pages/page_style.h"

// The cover: a dusk sky over the valley, the title in gold, a picture of the game as a photo.

namespace {

using namespace page_style;

// A repeatable scatter of points for stars and fireflies.
class Scatter {
 public:
  explicit Scatter(uint32_t seed) : state_(seed) {}
  float Next() {
    // A linear congruential step that wraps modulo 2^32. Next returns the top 24 bits over 2^24, a
    // float in [0, 1) that is exact because a float holds a 24-bit mantissa. The same seed always
    // gives the same sequence.
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }

 private:
  uint32_t state_;
};

}  // namespace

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
    // 120 stars lie over the top 55% of the page. x is drawn before y because a braced initialiser
    // evaluates in order.
    const Point p{stars.Next() * w, stars.Next() * h * 0.55f};
    canvas.FillCircle(p, 0.8f + stars.Next() * 1.6f, kWhite.WithAlpha(0.25f + stars.Next() * 0.6f));
  }
  auto farRidge = [&](float x) { return h * 0.80f + 34 * std::sin(x / 120) + 14 * std::sin(x / 41 + 1); };
  auto nearRidge = [&](float x) { return h * 0.89f + 18 * std::sin(x / 90 + 2) + 8 * std::sin(x / 33); };
  // Each hill is a polygon that runs from the bottom-left corner along its ridge, sampled every 8
  // pixels, to the bottom-right corner. The far ridge sits near 0.8 of the height and the near one
  // near 0.89.
  std::vector<Point> far{{0, h}}, near{{0, h}};
  for (float x = 0; x <= w; x += 8) {
    far.push_back({x, farRidge(x)});
    near.push_back({x, nearRidge(x)});
  }
  far.push_back({w, h});
  near.push_back({w, h});
  canvas.FillPolygon(far, farHills);
  Scatter pines(3);
  // Pines are drawn after the far hills and before the near hills, in the same colour, so the near
  // hills cover their bases, which sit 6 pixels below the ridge. Spacing runs from 26 to 48 pixels
  // and height from 60 to 130. The run starts and ends past the page edges, so trees are cut off
  // at both sides.
  for (float x = -10; x < w + 20; x += 26 + pines.Next() * 22) {
    const float base = nearRidge(x) + 6, tall = 60 + pines.Next() * 70, half = tall * 0.28f;
    canvas.FillPolygon({{x - half, base}, {x + half, base}, {x, base - tall}}, pine);
  }
  canvas.FillPolygon(near, pine);
  Scatter fireflies(11);
  for (int i = 0; i < 34; ++i) {
    // Fireflies keep 40 pixels from the sides and lie between 0.52 and 0.92 of the height. Each
    // one is a glow of radius 12 to 28 under a bright dot.
    const Point p{40 + fireflies.Next() * (w - 80), h * 0.52f + fireflies.Next() * h * 0.4f};
    canvas.Glow(p, 12 + fireflies.Next() * 16, kFirefly.WithAlpha(0.7f));
    canvas.FillCircle(p, 2.6f, Colour::Hex(0xFFFBD8));
  }
}

// Gold letters with a dark edge, the way the title screen draws them: the fill runs from pale
// gold at the top to ember at the foot, band by band.
void PagePainter::CoverTitle(const std::string& title, Canvas& canvas) {
  using namespace cover;
  const std::u32string text = DecodeUtf8(title);
  const Typeface& face = fonts_.display;
  // The size fits kTitleWidth by dividing it by the text's width at size 1, treating width as
  // proportional to size, and is capped at kTitleLargest. Text 5 wide at size 1 with a 900 width
  // gives 180.
  const float size = std::min(kTitleLargest, kTitleWidth / face.Measure(text, 1, kTitleTracking));
  const float x = (kWidth - face.Measure(text, size, kTitleTracking)) / 2;
  constexpr int kEdgeSteps = 24;
  // 24 dark copies placed on a circle of radius kTitleEdge form the edge. The circle's centre is
  // moved down by kTitleEdge, so the copies spread to the sides and up to twice as far below the
  // letters, and none reach above them.
  for (int i = 0; i < kEdgeSteps; ++i) {
    const float angle = i * 2 * std::numbers::pi_v<float> / kEdgeSteps;
    face.Draw(canvas, text, x + kTitleEdge * std::cos(angle), kTitleBaseline + kTitleEdge * (1 + std::sin(angle)), size,
              kNightDeep, kTitleTracking);
  }
  constexpr int kBands = 16;
  const float top = kTitleBaseline - face.CapHeight(size), band = (kTitleBaseline - top) / kBands;
  for (int i = 0; i < kBands; ++i) {
    // The cap height is split into 16 clip bands, and band i is drawn i/15 of the way from pale
    // gold to ember. The first band reaches up to row 0 and the last down to the page foot, so
    // anything above the capitals or below the baseline takes the end colours. Neighbouring bands
    // share floored bounds, so no row is drawn twice or missed.
    canvas.ClipRows(i == 0 ? 0 : std::floor(top + i * band), i == kBands - 1 ? kHeight : std::floor(top + (i + 1) * band));
    face.Draw(canvas, text, x, kTitleBaseline, size, kPaleGold.Mix(kEmber, static_cast<float>(i) / (kBands - 1)),
              kTitleTracking);
  }
  canvas.ClearClip();
}

void PagePainter::CoverSubtitle(const std::string& subtitle, Canvas& canvas) {
  using namespace cover;
  const std::u32string text = DecodeUtf8(subtitle);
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
  // The width is block.width of the page, rounded, and the height keeps the part's aspect ratio.
  const float width = std::round(kWidth * block.width), height = std::round(width * part.h / part.w);
  const Rect photo{std::round((kWidth - width) / 2), kPictureTop, width, height};
  // The shadow is offset 10 pixels right and 4 down from the white border it lies under.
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
    // The 40 points are 9 degrees apart, turned back by 0.2 radians, and alternate between radius
    // 100 and 84 to make the burst. The shadow copies them 5 pixels right and 6 down.
    const float angle = i * std::numbers::pi_v<float> / kPoints - 0.2f, radius = i % 2 ? 84 : 100;
    star.push_back({kBadgeCentre.x + radius * std::cos(angle), kBadgeCentre.y + radius * std::sin(angle)});
    shadow.push_back({star.back().x + 5, star.back().y + 6});
  }
  canvas.FillPolygon(shadow, kNightDeep.WithAlpha(0.5f));
  canvas.FillPolygon(star, kEmber);
  canvas.StrokeCircle(kBadgeCentre, 74, 3, kFirefly);
  TextStyle style = Style(kBadgeSize, kBadgeSize + 4, kWhite, Align::Centre);
  style.faces.regular = &fonts_.label;
  // The first Text call, with no canvas, only measures the height, so the second call can centre
  // the text on the badge.
  const float width = 140, height = Text(text, style, nullptr, 0, 0, width);
  Text(text, style, &canvas, kBadgeCentre.x - width / 2, kBadgeCentre.y - height / 2, width);
}

// The maker's name along the foot of the cover.
void PagePainter::CoverImprint(const std::string& imprint, Canvas& canvas) {
  using namespace cover;
  canvas.FillRect({0, kHeight - kImprintHeight, static_cast<float>(kWidth), kImprintHeight}, kNightDeep.WithAlpha(0.82f));
  const std::u32string text = DecodeUtf8(AsciiUpper(imprint));
  const float width = fonts_.label.Measure(text, kImprintSize, kImprintTracking);
  // Setting the baseline at the band's middle plus half the cap height centres the capitals
  // vertically.
  fonts_.label.Draw(canvas, text, (kWidth - width) / 2, kHeight - kImprintHeight / 2 + fonts_.label.CapHeight(kImprintSize) / 2,
                    kImprintSize, kFirefly, kImprintTracking);
}
