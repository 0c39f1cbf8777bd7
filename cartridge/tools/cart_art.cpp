// cart-art: palettes and sprite/tile sheets.
//
//   cart-art palette FILE.pal OUT   ->  OUT.bin (32 bytes of CRAM words per palette line), OUT.h
//   cart-art sheet FILE.art OUT     ->  OUT.bin (tiles), OUT.h (tile offset of every item)
//
// A palette file has one line per palette line: the word "line" and 16 colours as #rrggbb, each
// component rounded to the console's 3 bits. A sheet is a list of items, each a header line
// followed by its pixel rows:
//   tiles NAME W H    W x H cells stored row by row (plane art, fonts)
//   sprite NAME W H   W x H cells stored column by column, the order of a sprite's patterns

#include <cstdio>
#include <filesystem>
#include <string>

#include "source_text.h"
#include "tile_art.h"

namespace {

uint16_t cramColour(const SourceFile& file, int line, const std::string& word) {
  if (word.size() != 7 || word[0] != '#') failAt(file, line, "colour must be #rrggbb: " + word);
  unsigned long rgb = std::stoul(word.substr(1), nullptr, 16);
  auto level = [](unsigned long component) {
    unsigned long v = (component + 16) / 32;
    return static_cast<uint16_t>(v > 7 ? 7 : v);
  };
  uint16_t r = level(rgb >> 16 & 0xFF), g = level(rgb >> 8 & 0xFF), b = level(rgb & 0xFF);
  return static_cast<uint16_t>(b << 9 | g << 5 | r << 1);
}

int convertPalette(const std::string& input, const std::string& output) {
  SourceFile file = readSource(input);
  std::vector<uint8_t> bytes;
  int lines = 0;
  for (const SourceLine& line : file.lines) {
    if (line.words.size() != 17 || line.words[0] != "line") failAt(file, line.number, "expected: line and 16 colours");
    for (size_t i = 1; i < line.words.size(); ++i) putWord(bytes, cramColour(file, line.number, line.words[i]));
    ++lines;
  }
  std::string name = macroName(std::filesystem::path(output).filename().string());
  writeBinary(output + ".bin", bytes);
  writeText(output + ".h", "#pragma once\n#define " + name + "_LINES " + std::to_string(lines) + "\n");
  return 0;
}

int convertSheet(const std::string& input, const std::string& output) {
  SourceFile file = readSource(input);
  std::string sheet = macroName(std::filesystem::path(output).filename().string());
  std::vector<uint8_t> bytes;
  std::string header = "#pragma once\n";
  int tiles = 0;
  for (size_t next = 0; next < file.lines.size();) {
    const SourceLine& line = file.lines[next++];
    if (line.words.size() != 4 || (line.words[0] != "tiles" && line.words[0] != "sprite"))
      failAt(file, line.number, "expected: tiles|sprite NAME W H");
    bool sprite = line.words[0] == "sprite";
    int w = parseInt(file, line.number, line.words[2]);
    int h = parseInt(file, line.number, line.words[3]);
    if (w < 1 || h < 1 || (sprite && (w > 4 || h > 4))) failAt(file, line.number, "bad item size");
    PixelArt art = readPixelArt(file, next, w * 8, h * 8);
    header += "#define " + sheet + "_" + macroName(line.words[1]) + " " + std::to_string(tiles) + "\n";
    for (int outer = 0; outer < (sprite ? w : h); ++outer)
      for (int inner = 0; inner < (sprite ? h : w); ++inner)
        appendTile(bytes, sprite ? cutTile(art, outer, inner) : cutTile(art, inner, outer));
    tiles += w * h;
  }
  header += "#define " + sheet + "_TILES " + std::to_string(tiles) + "\n";
  writeBinary(output + ".bin", bytes);
  writeText(output + ".h", header);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "palette") return convertPalette(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "sheet") return convertSheet(argv[2], argv[3]);
  std::fprintf(stderr, "usage: cart-art palette|sheet INPUT OUTPUT_PREFIX\n");
  return 2;
}
