/*
 * Keeps a picture as three floats per pixel, row by row, and paints on it with smooth edges. The
 * shape methods either hand FillByDistance a signed distance or scan rows themselves. Every
 * painted pixel goes through Blend, which mixes straight-alpha colour in and drops pixels that are
 * off the canvas or outside the rows set by ClipRows; that limit holds until ClearClip.
 * DrawPicture scales another Canvas using AreaTaps weights, and ReadPng and WritePng move pixels
 * through SDL_image, clamping to 0..1 only when writing.
 */
#include "tools/manual-pages/canvas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

namespace {

// Lines a pixel row of a polygon is sampled on.
constexpr int kPolygonSamples = 4;

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Signed distance to a rounded rectangle, negative inside, after the radius is cut to half the
// shorter side. For rect {0,0,10,10} and radius 2, the point (5,5) gives qx = qy = -3, so the
// result is -3 - 2 = -5. The point (12,5) gives qx = 4, so the result is 4 - 2 = 2.
float RoundRectDistance(Rect rect, float radius, float x, float y) {
  radius = std::min({radius, rect.w / 2, rect.h / 2});
  const float qx = std::abs(x - (rect.x + rect.w / 2)) - (rect.w / 2 - radius);
  const float qy = std::abs(y - (rect.y + rect.h / 2)) - (rect.h / 2 - radius);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// t projects the point onto the segment and is clamped, so a point past either end measures to
// that end, which gives strokes round caps. A zero-length segment measures to a.
float SegmentDistance(Point a, Point b, float x, float y) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length2 = dx * dx + dy * dy;
  const float t = length2 > 0 ? Clamp01(((x - a.x) * dx + (y - a.y) * dy) / length2) : 0;
  return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

// For each target pixel along one axis, the source pixels it covers and how much of each.
struct Tap {
  int source;
  float weight;
};

// For each target pixel, lists the source pixels that its equal share of the span overlaps,
// weighted by overlap and normalised to sum to 1. Indices are clamped, so reads past an edge
// repeat the edge pixel. Shrinking 4 pixels to 2 gives target 0 the taps (0, 0.5) and (1, 0.5);
// enlarging 2 to 4 gives target 1 the single tap (0, 1), which keeps hard edges.
std::vector<std::vector<Tap>> AreaTaps(float sourceStart, float sourceLength, int targetLength, int sourceLimit) {
  std::vector<std::vector<Tap>> taps(targetLength);
  const float step = sourceLength / targetLength;
  for (int t = 0; t < targetLength; ++t) {
    const float from = sourceStart + t * step, to = from + step;
    float total = 0;
    for (int s = static_cast<int>(std::floor(from)); s < to; ++s) {
      const float weight = std::min<float>(to, s + 1) - std::max<float>(from, s);
      if (weight <= 0) continue;
      taps[t].push_back({std::clamp(s, 0, sourceLimit - 1), weight});
      total += weight;
    }
    for (Tap& tap : taps[t]) tap.weight /= total;
  }
  return taps;
}

}  // namespace

// The fill's alpha is ignored, since the picture stores only red, green and blue.
Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 3) {
  for (size_t i = 0; i < pixels_.size(); i += 3) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
  }
}

Colour Canvas::At(int x, int y) const {
  const float* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
  return {p[0], p[1], p[2], 1};
}

// Each channel moves alpha times coverage of the way towards colour: black painted white at alpha
// 0.5 and coverage 0.5 becomes 0.25. The clip rows are compared as floats, with top inclusive and
// bottom exclusive.
void Canvas::Blend(int x, int y, Colour colour, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || y < clipTop_ || y >= clipBottom_) return;
  const float alpha = colour.a * coverage;
  if (alpha <= 0) return;
  float* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
  p[0] += (colour.r - p[0]) * alpha;
  p[1] += (colour.g - p[1]) * alpha;
  p[2] += (colour.b - p[2]) * alpha;
}

void Canvas::ClipRows(float top, float bottom) {
  clipTop_ = top;
  clipBottom_ = bottom;
}

// 1e9 is the header's default bottom, far below any real row, so clearing lifts the limit.
void Canvas::ClearClip() { ClipRows(0, 1e9f); }

// Only the bounds grown by one pixel on each side and cut to the canvas are visited. Coverage is
// 0.5 minus the distance at the pixel centre, clamped: a centre 0.5 or more inside is full, one on
// the edge is half, and one 0.5 or more outside is untouched.
template <typename Distance>
void Canvas::FillByDistance(Rect bounds, Colour colour, Distance distance) {
  const int x0 = std::max(0, static_cast<int>(std::floor(bounds.x - 1)));
  const int y0 = std::max(0, static_cast<int>(std::floor(bounds.y - 1)));
  const int x1 = std::min(width_, static_cast<int>(std::ceil(bounds.Right() + 1)));
  const int y1 = std::min(height_, static_cast<int>(std::ceil(bounds.Bottom() + 1)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Blend(x, y, colour, Clamp01(0.5f - distance(x + 0.5f, y + 0.5f)));
}

void Canvas::FillRect(Rect rect, Colour colour) { FillRoundRect(rect, 0, colour); }

void Canvas::FillRoundRect(Rect rect, float radius, Colour colour) {
  FillByDistance(rect, colour, [&](float x, float y) { return RoundRectDistance(rect, radius, x, y); });
}

// max(d, -d - width) is negative only where -width < d < 0, which is a band along the inside of
// the edge. With width 2, d = -1 gives -1 (full), d = -2 gives 0 (half) and d = -3 gives 1 (none).
void Canvas::StrokeRoundRect(Rect rect, float radius, float width, Colour colour) {
  FillByDistance(rect, colour, [&](float x, float y) {
    const float d = RoundRectDistance(rect, radius, x, y);
    return std::max(d, -d - width);
  });
}

void Canvas::FillCircle(Point centre, float radius, Colour colour) {
  const Rect bounds{centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
  FillByDistance(bounds, colour, [&](float x, float y) { return std::hypot(x - centre.x, y - centre.y) - radius; });
}

void Canvas::StrokeCircle(Point centre, float radius, float width, Colour colour) {
  const Rect bounds{centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
  FillByDistance(bounds, colour, [&](float x, float y) {
    const float d = std::hypot(x - centre.x, y - centre.y) - radius;
    return std::max(d, -d - width);
  });
}

// Subtracting half the width centres the stroke on the segment; the bounds are padded by a full
// width.
void Canvas::Line(Point from, Point to, float width, Colour colour) {
  const Rect bounds{std::min(from.x, to.x) - width, std::min(from.y, to.y) - width, std::abs(to.x - from.x) + 2 * width,
                    std::abs(to.y - from.y) + 2 * width};
  FillByDistance(bounds, colour, [&](float x, float y) { return SegmentDistance(from, to, x, y) - width / 2; });
}

// Fewer than three corners draw nothing. Each pixel row is sampled at y + 0.125, 0.375, 0.625 and
// 0.875.
void Canvas::FillPolygon(const std::vector<Point>& corners, Colour colour) {
  if (corners.size() < 3) return;
  float top = corners[0].y, bottom = top;
  for (const Point& p : corners) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  // Each pixel row is sampled on a few lines; along a line, the spans inside the polygon (by
  // the even-odd rule) cover each pixel by how much of its width they take.
  std::vector<float> coverage(width_ + 1);
  std::vector<float> crossings;
  for (int y = std::max(0, static_cast<int>(top)); y < std::min<float>(height_, bottom + 1); ++y) {
    std::fill(coverage.begin(), coverage.end(), 0.0f);
    for (int line = 0; line < kPolygonSamples; ++line) {
      const float sy = y + (line + 0.5f) / kPolygonSamples;
      crossings.clear();
      // j trails i, wrapping round to the last corner, so each edge is visited once. The half-open
      // comparison puts a corner lying on the sample line on one side only, so an outline passing
      // through it crosses once. Horizontal edges never pass the test, which keeps b.y - a.y
      // nonzero in the division.
      for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const Point& a = corners[i];
        const Point& b = corners[j];
        if ((a.y > sy) != (b.y > sy)) crossings.push_back((b.x - a.x) * (sy - a.y) / (b.y - a.y) + a.x);
      }
      std::sort(crossings.begin(), crossings.end());
      for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
        const float from = std::clamp(crossings[k], 0.0f, static_cast<float>(width_));
        const float to = std::clamp(crossings[k + 1], 0.0f, static_cast<float>(width_));
        // A span from 2.25 to 4.5 adds 0.75/4 to pixel 2, 1/4 to pixel 3 and 0.5/4 to pixel 4.
        for (int x = static_cast<int>(from); x < to; ++x)
          coverage[x] += (std::min<float>(to, x + 1) - std::max<float>(from, x)) / kPolygonSamples;
      }
    }
    for (int x = 0; x < width_; ++x)
      if (coverage[x] > 0) Blend(x, y, colour, std::min(coverage[x], 1.0f));
  }
}

// Coverage is (1 - d/radius) squared: 1 at the centre, 0.25 at half the radius, and 0 from the
// radius outwards.
void Canvas::Glow(Point centre, float radius, Colour colour) {
  const Rect bounds{centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
  for (int y = std::max(0, static_cast<int>(bounds.y)); y < std::min<float>(height_, bounds.Bottom() + 1); ++y) {
    for (int x = std::max(0, static_cast<int>(bounds.x)); x < std::min<float>(width_, bounds.Right() + 1); ++x) {
      const float falloff = 1 - Clamp01(std::hypot(x + 0.5f - centre.x, y + 0.5f - centre.y) / radius);
      Blend(x, y, colour, falloff * falloff);
    }
  }
}

// Each row takes one colour, mixed at the row centre's fraction of the height. With rect.y 0 and
// height 100, row 0 uses 0.005 and row 99 uses 0.995. The edges are cut to whole pixels without
// smoothing.
void Canvas::VerticalGradient(Rect rect, Colour top, Colour bottom) {
  for (int y = std::max(0, static_cast<int>(rect.y)); y < std::min<float>(height_, rect.Bottom()); ++y) {
    const Colour colour = top.Mix(bottom, Clamp01((y + 0.5f - rect.y) / rect.h));
    for (int x = std::max(0, static_cast<int>(rect.x)); x < std::min<float>(width_, rect.Right()); ++x) Blend(x, y, colour);
  }
}

// The target is rounded to whole pixels, and the row and column weights multiply, so each pixel
// averages the source area it covers. The picture's alpha is not used. With a positive
// cornerRadius, pixels outside the rounded shape fade by the same edge rule FillByDistance uses.
void Canvas::DrawPicture(const Canvas& picture, Rect from, Rect to, float cornerRadius) {
  const int left = static_cast<int>(std::lround(to.x)), top = static_cast<int>(std::lround(to.y));
  const int width = static_cast<int>(std::lround(to.w)), height = static_cast<int>(std::lround(to.h));
  if (width <= 0 || height <= 0) return;
  const auto columns = AreaTaps(from.x, from.w, width, picture.width_);
  const auto rows = AreaTaps(from.y, from.h, height, picture.height_);
  const Rect shape{static_cast<float>(left), static_cast<float>(top), static_cast<float>(width), static_cast<float>(height)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Colour sum{0, 0, 0, 1};
      for (const Tap& row : rows[y]) {
        for (const Tap& column : columns[x]) {
          const Colour c = picture.At(column.source, row.source);
          const float weight = row.weight * column.weight;
          sum.r += c.r * weight;
          sum.g += c.g * weight;
          sum.b += c.b * weight;
        }
      }
      const float coverage = cornerRadius > 0 ? Clamp01(0.5f - RoundRectDistance(shape, cornerRadius, left + x + 0.5f, top + y + 0.5f)) : 1;
      Blend(left + x, top + y, sum, coverage);
    }
  }
}

// The area is widened to whole pixels and cut to the canvas. In a 3 by 2 area, (0,0) trades places
// with (2,1) and (1,0) with (1,1); an odd count leaves the middle pixel where it is. Pixels are
// moved directly, so the clip rows do not apply.
void Canvas::Rotate180(Rect rect) {
  const int x0 = std::max(0, static_cast<int>(rect.x)), y0 = std::max(0, static_cast<int>(rect.y));
  const int x1 = std::min(width_, static_cast<int>(std::ceil(rect.Right())));
  const int y1 = std::min(height_, static_cast<int>(std::ceil(rect.Bottom())));
  auto pixel = [this](int x, int y) { return &pixels_[(static_cast<size_t>(y) * width_ + x) * 3]; };
  // Pixel i of the area, counted row by row, trades places with pixel count - 1 - i.
  const long count = static_cast<long>(x1 - x0) * (y1 - y0);
  for (long i = 0; i < count / 2; ++i) {
    const long j = count - 1 - i;
    float* a = pixel(x0 + static_cast<int>(i % (x1 - x0)), y0 + static_cast<int>(i / (x1 - x0)));
    float* b = pixel(x0 + static_cast<int>(j % (x1 - x0)), y0 + static_cast<int>(j / (x1 - x0)));
    std::swap_ranges(a, a + 3, b);
  }
}

// On failure the canvas keeps its old size and pixels, and error holds the path with SDL's
// message.
bool Canvas::ReadPng(const std::string& path, std::string& error) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  SDL_Surface* rgb = loaded == nullptr ? nullptr : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (rgb == nullptr) {
    error = path + ": " + SDL_GetError();
    return false;
  }
  width_ = rgb->w;
  height_ = rgb->h;
  pixels_.resize(static_cast<size_t>(width_) * height_ * 3);
  for (int y = 0; y < height_; ++y) {
    // Rows are stepped by the surface pitch, which may exceed width times 3; each byte is scaled
    // from 0..255 to 0..1.
    const auto* row = static_cast<const unsigned char*>(rgb->pixels) + static_cast<size_t>(y) * rgb->pitch;
    for (int i = 0; i < width_ * 3; ++i) pixels_[static_cast<size_t>(y) * width_ * 3 + i] = row[i] / 255.0f;
  }
  SDL_FreeSurface(rgb);
  return true;
}

bool Canvas::WritePng(const std::string& path, std::string& error) const {
  std::vector<unsigned char> bytes(pixels_.size());
  // Each value is clamped and rounded to the nearest byte: 0.5 gives 128.5, which truncates to
  // 128.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(Clamp01(pixels_[i]) * 255 + 0.5f);
  // SDL only reads the bytes; the surface just describes them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), width_, height_, 24, width_ * 3,
                                                            SDL_PIXELFORMAT_RGB24);
  const bool written = surface != nullptr && IMG_SavePNG(surface, path.c_str()) == 0;
  if (!written) error = path + ": " + SDL_GetError();
  SDL_FreeSurface(surface);
  return written;
}
