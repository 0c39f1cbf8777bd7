/*
 * Loads a font file with stb_truetype and measures and draws text in it at any pixel size. Each
 * character is resolved through For, which sends characters the file lacks to the fallback face,
 * and Advance and Draw use whichever face was chosen. Draw places each glyph at a whole pixel
 * column and renders it at the nearest lower quarter-pixel offset of the remainder. Rendered
 * bitmaps are cached in glyphs_ by character, size and offset, so repeated text is rasterised
 * once. Also provides the UTF-8 decoding used by the rich text parser.
 */
#include "tools/manual-pages/typeface.h"

#include <stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

// Glyphs are rendered at quarter-pixel horizontal offsets: even spacing without a bitmap per
// position.
constexpr int kSubpixelSteps = 4;

}  // namespace

// stbtt_fontinfo keeps a pointer into data, so the bytes are owned here next to it and are not
// modified after InitFont.
struct Typeface::Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

Typeface::Typeface() = default;
Typeface::~Typeface() = default;

bool Typeface::Load(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  // The new face is built apart from face_ and only moved in on success, so a failed Load leaves
  // any earlier font in place.
  auto face = std::make_unique<Face>();
  face->data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  // A file that cannot be opened yields no bytes; any bytes that were read go on to the font
  // checks.
  if (!file && face->data.empty()) {
    error = path + ": cannot be read";
    return false;
  }
  // The smallest font file still has its 12-byte header; the reader takes the rest on trust
  // (the fonts come from the system's font packages).
  constexpr size_t kFontHeader = 12;
  // Too short a buffer is treated like a failed lookup, so stb_truetype never reads past a file of
  // fewer than 12 bytes.
  const int offset = face->data.size() < kFontHeader ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
    error = path + ": not a font file";
    return false;
  }
  face_ = std::move(face);
  // Cached bitmaps belong to the previous font, so they are dropped.
  glyphs_.clear();
  return true;
}

const Typeface& Typeface::For(char32_t c) const {
  // Glyph index 0 means the file has no glyph for c. Only one level of fallback is tried here.
  if (fallback_ != nullptr && stbtt_FindGlyphIndex(&face_->info, static_cast<int>(c)) == 0) return *fallback_;
  return *this;
}

float Typeface::Ascent(float size) const {
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &gap);
  return ascent * stbtt_ScaleForMappingEmToPixels(&face_->info, size);
}

float Typeface::Descent(float size) const {
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &gap);
  // stb_truetype gives the descent as negative, so it is negated to a positive distance below the
  // baseline.
  return -descent * stbtt_ScaleForMappingEmToPixels(&face_->info, size);
}

float Typeface::CapHeight(float size) const {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBox(&face_->info, 'H', &x0, &y0, &x1, &y1);
  // This is the top of the 'H' glyph's box in font units (y grows upwards), scaled to pixels.
  return y1 * stbtt_ScaleForMappingEmToPixels(&face_->info, size);
}

float Typeface::Advance(char32_t c, char32_t next, float size) const {
  // Uses the metrics of the face that actually holds c, so a fallback character advances by its
  // own width.
  const Typeface& face = For(c);
  const stbtt_fontinfo& info = face.face_->info;
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&info, static_cast<int>(c), &advance, &bearing);
  // Kerning applies only between two characters of the same file.
  if (next != 0 && &For(next) == &face) advance += stbtt_GetCodepointKernAdvance(&info, static_cast<int>(c), static_cast<int>(next));
  return advance * stbtt_ScaleForMappingEmToPixels(&info, size);
}

float Typeface::Measure(std::u32string_view text, float size, float tracking) const {
  float width = 0;
  // Tracking is added between characters, not after the last one: "AB" at size 30 with tracking
  // 0.1 gains 3 px once.
  for (size_t i = 0; i < text.size(); ++i)
    width += Advance(text[i], i + 1 < text.size() ? text[i + 1] : 0, size) + (i + 1 < text.size() ? tracking * size : 0);
  return width;
}

const Typeface::Glyph& Typeface::Rendered(char32_t c, float size, float subpixel) const {
  // For a remainder of 0.6, 2.4 truncates to step 2 and a 0.5 px shift. The % keeps a remainder
  // that rounds up to 1.0 at step 0.
  const int step = static_cast<int>(subpixel * kSubpixelSteps) % kSubpixelSteps;
  // std::map does not move its elements, so the returned reference stays valid after later
  // insertions.
  auto [entry, added] = glyphs_.try_emplace({c, size, step});
  Glyph& glyph = entry->second;
  if (!added) return glyph;
  const stbtt_fontinfo& info = face_->info;
  const float scale = stbtt_ScaleForMappingEmToPixels(&info, size);
  const float shift = static_cast<float>(step) / kSubpixelSteps;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBoxSubpixel(&info, static_cast<int>(c), scale, scale, shift, 0, &x0, &y0, &x1, &y1);
  glyph.width = x1 - x0;
  glyph.height = y1 - y0;
  glyph.left = x0;
  glyph.top = y0;
  // Blank glyphs such as a space have an empty box and keep no coverage, so Draw blends nothing
  // for them.
  if (glyph.width > 0 && glyph.height > 0) {
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
    stbtt_MakeCodepointBitmapSubpixel(&info, glyph.coverage.data(), glyph.width, glyph.height, glyph.width, scale, scale,
                                      shift, 0, static_cast<int>(c));
  }
  return glyph;
}

float Typeface::Draw(Canvas& canvas, std::u32string_view text, float x, float baseline, float size, Colour colour,
                     float tracking) const {
  const float start = x;
  // Baselines are rounded once, so all glyphs of the run sit on the same pixel row.
  const int row = static_cast<int>(std::lround(baseline));
  for (size_t i = 0; i < text.size(); ++i) {
    const Typeface& face = For(text[i]);
    const int column = static_cast<int>(std::floor(x));
    // The whole part of x picks the column and the fraction picks the cached subpixel rendering;
    // glyph.left and glyph.top are offsets from that point.
    const Glyph& glyph = face.Rendered(text[i], size, x - column);
    for (int gy = 0; gy < glyph.height; ++gy)
      for (int gx = 0; gx < glyph.width; ++gx)
        canvas.Blend(column + glyph.left + gx, row + glyph.top + gy, colour,
                     glyph.coverage[static_cast<size_t>(gy) * glyph.width + gx] / 255.0f);
    // Advances exactly as Measure does, so the returned width equals Measure for the same text.
    x += Advance(text[i], i + 1 < text.size() ? text[i + 1] : 0, size) + (i + 1 < text.size() ? tracking * size : 0);
  }
  return x - start;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string result;
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The length comes from the lead byte; a continuation byte or an unknown lead gives 0. For
    // example, C3 A9 gives length 2 and code point 0x03 << 6 | 0x29 = 0xE9.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool valid = length > 0 && i + length <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      valid = (next >> 6) == 2;
      c = c << 6 | (next & 0x3F);
    }
    // A bad or truncated sequence yields one U+FFFD and moves on by one byte, so each of its
    // remaining bytes is read again as a lead byte.
    result += valid ? c : U'\uFFFD';
    i += valid ? length : 1;
  }
  return result;
}

// Only a to z change; other bytes, including those of multibyte UTF-8 characters, pass through
// unchanged.
std::string AsciiUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}
