#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tools/manual-pages/canvas.h"

// A TrueType or OpenType font file, drawn at any size in pixels per em. A character the file
// lacks is taken from the fallback face, when there is one.
class Typeface {
 public:
  Typeface();
  ~Typeface();
  Typeface(const Typeface&) = delete;
  Typeface& operator=(const Typeface&) = delete;

  // False with the reason when the file cannot be read or is no font.
  bool Load(const std::string& path, std::string& error);
  void SetFallback(const Typeface* fallback) { fallback_ = fallback; }

  // Distances in pixels at `size`: above the baseline, below it (positive), and the height of
  // a capital letter.
  float Ascent(float size) const;
  float Descent(float size) const;
  float CapHeight(float size) const;

  // The width of the text, with kerning and `tracking` (extra space after each character, in em).
  float Measure(std::u32string_view text, float size, float tracking = 0) const;
  // Draws the text from (x, baseline); returns its width.
  float Draw(Canvas& canvas, std::u32string_view text, float x, float baseline, float size, Colour colour,
             float tracking = 0) const;

 private:
  struct Glyph {
    int width = 0, height = 0, left = 0, top = 0;
    std::vector<unsigned char> coverage;
  };
  struct Face;

  const Typeface& For(char32_t c) const;
  float Advance(char32_t c, char32_t next, float size) const;
  const Glyph& Rendered(char32_t c, float size, float subpixel) const;

  std::unique_ptr<Face> face_;
  const Typeface* fallback_ = nullptr;
  // Rendered glyphs by character, size and quarter-pixel offset.
  mutable std::map<std::tuple<char32_t, float, int>, Glyph> glyphs_;
};

// UTF-8 to code points; bytes that are no valid UTF-8 become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
// The text with a to z in capitals.
std::string AsciiUpper(std::string text);
