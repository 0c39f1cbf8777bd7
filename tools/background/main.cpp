// farrowdell-background NIGHT_PAL NIGHT_SKY_PAL OUTPUT.png
//
// Paints the picture the program shows behind the console picture: Farrowdell's valley on a calm
// night, in the colours of the game's own night palettes. A moonlit sky over three ranges of
// hills, the nearest with a fringe of pines, mist in the valley, the lanterns of the village and
// a few fireflies. It is kept dark so the console picture stays what the eye goes to; the
// program stretches it over the whole window, so any 16:9 size serves.

#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "source_text.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Rgb {
  float r = 0, g = 0, b = 0;
};

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb c, float f) { return {c.r * f, c.g * f, c.b * f}; }
float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// The palette lines of a cartridge palette file: "line" and 16 colours as #rrggbb.
std::vector<std::array<Rgb, 16>> ReadPalette(const std::string& path) {
  const SourceFile file = readSource(path);
  std::vector<std::array<Rgb, 16>> lines;
  for (const SourceLine& line : file.lines) {
    if (line.words.size() != 17 || line.words[0] != "line") failAt(file, line.number, "expected line and 16 colours");
    std::array<Rgb, 16>& colours = lines.emplace_back();
    for (size_t i = 0; i < 16; ++i) {
      unsigned value = 0;
      if (std::sscanf(line.words[i + 1].c_str(), "#%6x", &value) != 1) failAt(file, line.number, "bad colour");
      colours[i] = {((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f, (value & 0xFF) / 255.0f};
    }
  }
  return lines;
}

// A repeatable scatter of values in [0, 1).
float Hash(uint32_t n) {
  n = (n << 13) ^ n;
  n = n * (n * n * 15731u + 789221u) + 1376312589u;
  return static_cast<float>(n & 0x7FFFFFFF) / 2147483648.0f;
}

// A range of hills: its ridge height (a fraction of the picture's height, from the top) at x
// (0 to 1), as a sum of slow waves.
struct Range {
  float base;
  std::array<float, 3> amplitudes;
  std::array<float, 3> frequencies;
  std::array<float, 3> phases;
  Rgb colour;
  float pines;  // height of the pine fringe on the ridge, 0 for none

  float Ridge(float x) const {
    float y = base;
    for (size_t i = 0; i < 3; ++i) y -= amplitudes[i] * std::sin(x * frequencies[i] + phases[i]);
    return y;
  }

  // Pines: narrow triangles standing on the ridge, of repeatable heights.
  float Top(float x) const {
    float y = Ridge(x);
    if (pines <= 0.0f) return y;
    constexpr float kSpacing = 0.011f;
    const int tree = static_cast<int>(x / kSpacing);
    for (int t = tree - 1; t <= tree + 1; ++t) {
      const float centre = (t + 0.5f + (Hash(t * 7 + 3) - 0.5f) * 0.6f) * kSpacing;
      const float height = pines * (0.5f + Hash(t * 13 + 1));
      const float halfWidth = height * 0.28f;
      const float distance = std::fabs(x - centre) * kHeight / kWidth;
      if (distance < halfWidth) y = std::min(y, Ridge(centre) - height * (1.0f - distance / halfWidth));
    }
    return y;
  }
};

class Canvas {
 public:
  Canvas() : pixels_(static_cast<size_t>(kWidth) * kHeight) {}

  Rgb& At(int x, int y) { return pixels_[static_cast<size_t>(y) * kWidth + x]; }

  // Lays a soft round light over the picture, fading from its centre to the radius.
  void Glow(float cx, float cy, float radius, Rgb colour, float strength) {
    const int x0 = std::max(0, static_cast<int>(cx - radius)), x1 = std::min(kWidth - 1, static_cast<int>(cx + radius));
    const int y0 = std::max(0, static_cast<int>(cy - radius)), y1 = std::min(kHeight - 1, static_cast<int>(cy + radius));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const float d = std::hypot(x - cx, y - cy) / radius;
        if (d >= 1.0f) continue;
        const float f = (1.0f - d) * (1.0f - d) * strength;
        Rgb& p = At(x, y);
        p = {p.r + colour.r * f, p.g + colour.g * f, p.b + colour.b * f};
      }
    }
  }

  // A range in front of everything painted so far, its edge smoothed over one pixel.
  void Hills(const Range& range, const std::vector<float>& mist) {
    for (int x = 0; x < kWidth; ++x) {
      const float top = range.Top((x + 0.5f) / kWidth) * kHeight;
      for (int y = std::max(0, static_cast<int>(top)); y < kHeight; ++y) {
        const float cover = std::clamp(y + 1.0f - top, 0.0f, 1.0f);
        Rgb& p = At(x, y);
        p = Mix(p, Mix(range.colour, Scale(range.colour, 0.55f), Smooth((y - top) / (kHeight * 0.35f))), cover);
        p = Mix(p, mist[y] > 0 ? Rgb{0.25f, 0.38f, 0.5f} : p, mist[y]);
      }
    }
  }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> bytes;
    bytes.reserve(pixels_.size() * 3);
    for (const Rgb& p : pixels_) {
      for (float c : {p.r, p.g, p.b}) bytes.push_back(static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f));
    }
    return bytes;
  }

 private:
  std::vector<Rgb> pixels_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: farrowdell-background NIGHT_PAL NIGHT_SKY_PAL OUTPUT.png\n");
    return 2;
  }
  const auto night = ReadPalette(argv[1]);
  const auto sky = ReadPalette(argv[2]);
  if (night.size() < 4 || sky.size() < 2) fail("the night palettes need four lines and the sky two");
  const auto& plane = night[0];   // sky, hills and moonlight of the background plane
  const auto& lights = night[3];  // fireflies and lantern flames

  Canvas canvas;
  // The sky: the game's band colours from the top down, darkened so the picture stays calm.
  const std::array<Rgb, 5> skyStops = {sky[0][0], sky[0][6], sky[0][15], sky[1][8], sky[1][8]};
  for (int y = 0; y < kHeight; ++y) {
    const float t = std::min(1.0f, y / (kHeight * 0.72f)) * (skyStops.size() - 2);
    const size_t band = static_cast<size_t>(t);
    const Rgb colour = Scale(Mix(skyStops[band], skyStops[band + 1], Smooth(t - band)), 0.7f);
    for (int x = 0; x < kWidth; ++x) canvas.At(x, y) = colour;
  }

  // Stars, thinning towards the horizon.
  for (uint32_t star = 0; star < 420; ++star) {
    const float x = Hash(star * 3 + 1) * kWidth;
    const float y = std::pow(Hash(star * 3 + 2), 1.6f) * kHeight * 0.6f;
    const float brightness = (0.15f + 0.6f * Hash(star * 3 + 3)) * (1.0f - y / (kHeight * 0.6f));
    canvas.Glow(x, y, 1.6f + 2.2f * Hash(star + 977), star % 5 == 0 ? plane[7] : plane[8], brightness);
  }

  // The moon, with a wide, faint halo.
  const float moonX = kWidth * 0.78f, moonY = kHeight * 0.2f, moonRadius = kHeight * 0.045f;
  canvas.Glow(moonX, moonY, moonRadius * 9.0f, plane[10], 0.16f);
  canvas.Glow(moonX, moonY, moonRadius * 3.0f, plane[8], 0.12f);
  for (int y = static_cast<int>(moonY - moonRadius) - 1; y <= moonY + moonRadius + 1; ++y) {
    for (int x = static_cast<int>(moonX - moonRadius) - 1; x <= moonX + moonRadius + 1; ++x) {
      const float d = std::hypot(x + 0.5f - moonX, y + 0.5f - moonY);
      const float cover = std::clamp(moonRadius - d + 0.5f, 0.0f, 1.0f);
      // A shadow on the lower left gives the disc some roundness.
      const float shade = 0.82f + 0.18f * Smooth((x - moonX + moonY - y) / (2.0f * moonRadius) + 0.5f);
      canvas.At(x, y) = Mix(canvas.At(x, y), Scale(plane[7], shade), cover);
    }
  }

  // Mist lies in the valley between the far range and the near ones.
  std::vector<float> noMist(kHeight, 0.0f), valleyMist(kHeight, 0.0f);
  for (int y = 0; y < kHeight; ++y) {
    valleyMist[y] = 0.10f * std::exp(-std::pow((y - kHeight * 0.7f) / (kHeight * 0.05f), 2.0f));
  }
  const Range far{0.62f, {0.07f, 0.025f, 0.01f}, {4.1f, 11.3f, 29.0f}, {0.4f, 1.9f, 0.2f}, Scale(plane[3], 0.75f), 0.0f};
  const Range middle{0.72f, {0.05f, 0.02f, 0.008f}, {5.3f, 13.7f, 37.0f}, {2.2f, 0.3f, 1.1f}, plane[5], 0.0f};
  const Range near{0.84f, {0.045f, 0.02f, 0.006f}, {3.7f, 9.1f, 41.0f}, {4.0f, 2.6f, 0.7f}, plane[4], 0.0f};
  const Range forest{0.93f, {0.03f, 0.012f, 0.005f}, {6.3f, 17.0f, 47.0f}, {1.3f, 4.4f, 2.0f}, plane[11], 0.045f};
  canvas.Hills(far, noMist);
  canvas.Hills(middle, valleyMist);

  // The village's lanterns on the middle hills: warm points with a small glow.
  for (const float x : {0.18f, 0.23f, 0.41f, 0.57f, 0.61f, 0.66f}) {
    const float px = x * kWidth, py = middle.Ridge(x) * kHeight + kHeight * 0.025f;
    canvas.Glow(px, py, kHeight * 0.03f, lights[6], 0.22f);
    canvas.Glow(px, py, 3.5f, lights[5], 0.9f);
  }
  canvas.Hills(near, noMist);
  canvas.Hills(forest, noMist);

  // Fireflies over the nearest hills.
  for (uint32_t fly = 0; fly < 46; ++fly) {
    const float x = Hash(fly * 5 + 101) * kWidth;
    const float y = kHeight * (0.74f + 0.22f * Hash(fly * 5 + 102));
    const float glow = 0.35f + 0.5f * Hash(fly * 5 + 103);
    canvas.Glow(x, y, kHeight * 0.018f, lights[3], glow * 0.35f);
    canvas.Glow(x, y, 2.5f, lights[2], glow);
  }

  const std::vector<uint8_t> bytes = canvas.Bytes();
  if (!stbi_write_png(argv[3], kWidth, kHeight, 3, bytes.data(), kWidth * 3)) fail(std::string("cannot write ") + argv[3]);
  return 0;
}
