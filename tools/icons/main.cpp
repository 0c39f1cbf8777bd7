// farrowdell-icons ACTORS_ART PALETTE OUT_FOLDER NAME
//
// Draws the program's icon from the game's own art: the hero's head, cut from its standing
// sprite in the cartridge's sprite sheet and coloured by the dusk palette, over the warm glow of
// a lit lantern. Writes OUT_FOLDER/SIZExSIZE/apps/NAME.png for each size a desktop's icon theme
// asks for and OUT_FOLDER/scalable/apps/NAME.svg, the layout of an icon theme's folder.

#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "source_text.h"
#include "tile_art.h"

namespace {

constexpr std::array<int, 8> kSizes = {16, 24, 32, 48, 64, 128, 256, 512};
constexpr const char* kSprite = "hero_idle0";
constexpr int kHeroPaletteLine = 2;
constexpr int kLanternPaletteLine = 3;
// The head within the 24 x 24 sprite: ear, eye, nose and the knot of the scarf.
constexpr int kHeadLeft = 6;
constexpr int kHeadTop = 0;
constexpr int kHeadSize = 16;
// Shares of the icon's width: the head's width and its top, the glow's radius and its rim. The
// head is cut round by the rim, a portrait in a medallion.
constexpr double kHeadShare = 0.9;
constexpr double kHeadTopShare = 0.12;
constexpr double kGlowRadius = 0.48;
constexpr double kRim = 0.035;

struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;
};

using PaletteLine = std::array<uint32_t, 16>;

std::vector<PaletteLine> ReadPalette(const std::string& path) {
  const SourceFile file = readSource(path);
  std::vector<PaletteLine> lines;
  for (const SourceLine& line : file.lines) {
    if (line.words.size() != 17 || line.words[0] != "line") failAt(file, line.number, "expected line and 16 colours");
    PaletteLine& colours = lines.emplace_back();
    for (size_t i = 0; i < 16; ++i) {
      if (std::sscanf(line.words[i + 1].c_str(), "#%6x", &colours[i]) != 1) failAt(file, line.number, "bad colour");
    }
  }
  return lines;
}

PixelArt ReadSprite(const std::string& path, const std::string& name) {
  const SourceFile file = readSource(path);
  for (size_t next = 0; next < file.lines.size(); ++next) {
    const SourceLine& line = file.lines[next];
    if (line.words.size() == 4 && line.words[0] == "sprite" && line.words[1] == name) {
      const int width = parseInt(file, line.number, line.words[2]) * 8;
      const int height = parseInt(file, line.number, line.words[3]) * 8;
      ++next;
      return readPixelArt(file, next, width, height);
    }
  }
  fail(path + ": no sprite " + name);
}

Rgba Colour(uint32_t rgb, double alpha = 1.0) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

Rgba Mix(Rgba a, Rgba b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// "Over" compositing of straight-alpha colours.
Rgba Over(Rgba top, Rgba under) {
  const double a = top.a + under.a * (1 - top.a);
  if (a <= 0) return {};
  const auto channel = [&](double t, double u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
  return {channel(top.r, under.r), channel(top.g, under.g), channel(top.b, under.b), a};
}

std::string Hex(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFF);
  return text;
}

// The drawing, on a square from 0 to 1: the glow's colour from its centre to its edge, then the
// head's pixels, each a square of the head's share divided by its width.
class Icon {
 public:
  Icon(PixelArt sprite, const std::vector<PaletteLine>& palette)
      : sprite_(std::move(sprite)), hero_(palette.at(kHeroPaletteLine)), lantern_(palette.at(kLanternPaletteLine)) {}

  Rgba GlowAt(double distance) const {
    const Rgba centre = Colour(lantern_[5]), middle = Colour(lantern_[6]), edge = Colour(lantern_[7]);
    const double t = distance / kGlowRadius;
    return t < 0.55 ? Mix(centre, middle, t / 0.55) : Mix(middle, edge, (t - 0.55) / 0.45);
  }

  // The palette index of the head's pixel at (x, y) of the head square, 0 for none.
  uint8_t HeadPixel(int x, int y) const { return sprite_.at(kHeadLeft + x, kHeadTop + y); }
  uint32_t HeroColour(uint8_t index) const { return hero_[index]; }

  Rgba At(double x, double y) const {
    const double distance = std::hypot(x - 0.5, y - 0.5);
    if (distance > kGlowRadius) return {};
    if (distance > kGlowRadius - kRim) return Colour(HeroColour(1));
    Rgba colour = GlowAt(distance);
    const double left = (1 - kHeadShare) / 2;
    const int hx = static_cast<int>(std::floor((x - left) / kHeadShare * kHeadSize));
    const int hy = static_cast<int>(std::floor((y - kHeadTopShare) / kHeadShare * kHeadSize));
    if (hx >= 0 && hy >= 0 && hx < kHeadSize && hy < kHeadSize && HeadPixel(hx, hy) != 0) {
      colour = Over(Colour(HeroColour(HeadPixel(hx, hy))), colour);
    }
    return colour;
  }

 private:
  PixelArt sprite_;
  PaletteLine hero_;
  PaletteLine lantern_;
};

// Each pixel the mean of 8 x 8 samples across it, so that the drawing keeps its shape at sizes
// that the head's pixels do not divide.
std::vector<uint8_t> Paint(const Icon& icon, int size) {
  constexpr int kSamples = 8;
  std::vector<uint8_t> rgba(static_cast<size_t>(size * size * 4));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Rgba c = icon.At((x + (sx + 0.5) / kSamples) / size, (y + (sy + 0.5) / kSamples) / size);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      uint8_t* out = &rgba[static_cast<size_t>((y * size + x) * 4)];
      const auto byte = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
      out[0] = a > 0 ? byte(r / a) : 0;
      out[1] = a > 0 ? byte(g / a) : 0;
      out[2] = a > 0 ? byte(b / a) : 0;
      out[3] = byte(a / (kSamples * kSamples));
    }
  }
  return rgba;
}

// The same drawing as vectors: the rim, a radial gradient for the glow, and one rectangle for
// each run of pixels of one colour along a row of the head, cut round by the rim.
std::string Svg(const Icon& icon, const PaletteLine& lantern) {
  constexpr double kViewBox = 512;
  const double pixel = kHeadShare * kViewBox / kHeadSize;
  const double left = (1 - kHeadShare) / 2 * kViewBox;
  const double top = kHeadTopShare * kViewBox;
  char line[240];
  const auto add = [&](std::string& text, const char* format, auto... values) {
    std::snprintf(line, sizeof line, format, values...);
    text += line;
  };
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">\n"
                    "  <defs>\n"
                    "    <radialGradient id=\"glow\" gradientUnits=\"userSpaceOnUse\" cx=\"256\" cy=\"256\" r=\"";
  add(svg, "%.2f\">\n", kGlowRadius * kViewBox);
  add(svg, "      <stop offset=\"0\" stop-color=\"%s\"/>\n", Hex(lantern[5]).c_str());
  add(svg, "      <stop offset=\"0.55\" stop-color=\"%s\"/>\n", Hex(lantern[6]).c_str());
  add(svg, "      <stop offset=\"1\" stop-color=\"%s\"/>\n", Hex(lantern[7]).c_str());
  svg += "    </radialGradient>\n"
         "    <clipPath id=\"medallion\">\n";
  add(svg, "      <circle cx=\"256\" cy=\"256\" r=\"%.2f\"/>\n", (kGlowRadius - kRim) * kViewBox);
  svg += "    </clipPath>\n"
         "  </defs>\n";
  add(svg, "  <circle cx=\"256\" cy=\"256\" r=\"%.2f\" fill=\"%s\"/>\n", kGlowRadius * kViewBox,
      Hex(icon.HeroColour(1)).c_str());
  add(svg, "  <circle cx=\"256\" cy=\"256\" r=\"%.2f\" fill=\"url(#glow)\"/>\n", (kGlowRadius - kRim) * kViewBox);
  svg += "  <g clip-path=\"url(#medallion)\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < kHeadSize; ++y) {
    for (int x = 0; x < kHeadSize;) {
      const uint8_t index = icon.HeadPixel(x, y);
      int run = 1;
      while (x + run < kHeadSize && icon.HeadPixel(x + run, y) == index) ++run;
      if (index != 0) {
        add(svg, "    <rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"%s\"/>\n", left + x * pixel,
            top + y * pixel, run * pixel, pixel, Hex(icon.HeroColour(index)).c_str());
      }
      x += run;
    }
  }
  svg += "  </g>\n</svg>\n";
  return svg;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: farrowdell-icons ACTORS_ART PALETTE OUT_FOLDER NAME\n");
    return 2;
  }
  const std::vector<PaletteLine> palette = ReadPalette(argv[2]);
  if (palette.size() <= kLanternPaletteLine) fail(std::string(argv[2]) + ": too few palette lines");
  const Icon icon(ReadSprite(argv[1], kSprite), palette);
  const std::filesystem::path out = argv[3];
  const std::string name = argv[4];

  for (const int size : kSizes) {
    const std::filesystem::path folder = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> rgba = Paint(icon, size);
    const std::string path = (folder / (name + ".png")).string();
    if (!stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4)) fail("cannot write " + path);
  }
  std::filesystem::create_directories(out / "scalable/apps");
  writeText((out / "scalable/apps" / (name + ".svg")).string(), Svg(icon, palette[kLanternPaletteLine]));
  return 0;
}
