#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A colour with straight alpha, every component from 0 to 1.
struct Colour {
  float r = 0, g = 0, b = 0, a = 1;

  static constexpr Colour Hex(uint32_t rgb, float alpha = 1) {
    return {(rgb >> 16 & 0xFF) / 255.0f, (rgb >> 8 & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
  }
  constexpr Colour WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  // Part of the way from this colour to another, 0 staying here.
  constexpr Colour Mix(Colour other, float amount) const {
    return {r + (other.r - r) * amount, g + (other.g - g) * amount, b + (other.b - b) * amount, a + (other.a - a) * amount};
  }
};

struct Point {
  float x = 0, y = 0;
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;

  float Right() const { return x + w; }
  float Bottom() const { return y + h; }
  Rect Inset(float by) const { return {x + by, y + by, w - 2 * by, h - 2 * by}; }
};

// An RGB picture: a page being painted, or a picture read from a PNG file. Shapes are drawn with
// smooth edges: each pixel takes the part of its square that the shape covers.
class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height, Colour fill);

  int Width() const { return width_; }
  int Height() const { return height_; }
  Colour At(int x, int y) const;

  // Paints a colour over one pixel, `coverage` (0 to 1) times its alpha, when the pixel lies in
  // the clip rectangle.
  void Blend(int x, int y, Colour colour, float coverage = 1);
  // Limits painting to the rows from `top` to `bottom`, until ClearClip.
  void ClipRows(float top, float bottom);
  void ClearClip();

  void FillRect(Rect rect, Colour colour);
  void FillRoundRect(Rect rect, float radius, Colour colour);
  // A border of `width` inside the rectangle's edge.
  void StrokeRoundRect(Rect rect, float radius, float width, Colour colour);
  void FillCircle(Point centre, float radius, Colour colour);
  void StrokeCircle(Point centre, float radius, float width, Colour colour);
  void FillPolygon(const std::vector<Point>& corners, Colour colour);
  void Line(Point from, Point to, float width, Colour colour);
  // A soft round light, full at the centre and fading out to `radius`.
  void Glow(Point centre, float radius, Colour colour);
  void VerticalGradient(Rect rect, Colour top, Colour bottom);

  // Draws the part `from` of a picture into `to`, each target pixel the average of the source
  // area it covers, so that pixel art keeps hard edges at any scale; the corners may be rounded.
  void DrawPicture(const Canvas& picture, Rect from, Rect to, float cornerRadius = 0);
  // Turns the pixels inside the rectangle upside down.
  void Rotate180(Rect rect);

  // False with the reason when the file cannot be read or written.
  bool ReadPng(const std::string& path, std::string& error);
  bool WritePng(const std::string& path, std::string& error) const;

 private:
  // Fills every pixel of the bounds whose centre lies within half a pixel of the shape, covered
  // by how far inside it is; `distance` is the signed distance to the shape's edge, negative inside.
  template <typename Distance>
  void FillByDistance(Rect bounds, Colour colour, Distance distance);

  int width_ = 0, height_ = 0;
  float clipTop_ = 0, clipBottom_ = 1e9f;
  std::vector<float> pixels_;   // red, green, blue per pixel, row by row
};
