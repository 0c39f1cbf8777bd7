// cart-level: 16x16 blocks, level maps and the background plane.
//
//   cart-level tiles BLOCKS.blk TILE_BASE OUT    -> OUT_tiles.bin, OUT_blocks.bin, OUT_tiles.h
//   cart-level map BLOCKS.blk LEVEL.map OUT      -> OUT_map.bin, OUT_objects.bin, OUT.h
//   cart-level plane BLOCKS.blk TILE_BASE BG.map OUT.bin  (a 64 x 32 cell name table)
//
// A block file lists blocks, each a header line and 16 rows of 16 pixels:
//   block KEY KIND pal LINE [front]
// KEY is the character that stands for the block in maps (in a level's blocks, none of the object
// keys below), KIND is air, solid or ledge (stood on
// from above only), LINE the palette line and "front" draws it in front of sprites. The first
// block is the empty one. Identical 8x8 cells, flipped or not, are stored once.
//
// OUT_blocks.bin holds four name-table words per block (top left, top right, bottom left, bottom
// right) followed by one collision byte per block (0 air, 1 solid, 2 ledge).
//
// A map is rows of block keys of equal length. Lower-case letters place objects on an empty cell:
// f firefly, l lantern, x the level's exit, p the hero's start, e beetle, v moth, h thistlehog,
// t toad, u raft (sways from side to side), n lift (rises and sinks), g the guardian. An object's
// type is its key's place in that list, from 1. Maps are stored column by column, one block number
// per byte; objects as a count word then (type, 0, x, y) with x and y the cell's top-left pixel,
// in map column order.

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "source_text.h"
#include "tile_art.h"

namespace {

constexpr int kBlockSize = 16;

struct Block {
  char key;
  uint8_t collision;
  uint16_t names[4];
};

struct BlockSet {
  std::vector<Block> blocks;
  std::vector<Tile> tiles;
  std::map<char, uint8_t> index;   // map key -> block number
};

const std::string kObjectKeys = "flxpevhtung";

uint16_t placeTile(std::vector<Tile>& tiles, const Tile& tile, int base) {
  for (size_t i = 0; i < tiles.size(); ++i) {
    for (int flips = 0; flips < 4; ++flips) {
      if (flipTile(tiles[i], flips & 1, flips & 2) == tile)
        return static_cast<uint16_t>((flips & 2 ? 0x1000 : 0) | (flips & 1 ? 0x0800 : 0) | (base + static_cast<int>(i)));
    }
  }
  tiles.push_back(tile);
  return static_cast<uint16_t>(base + static_cast<int>(tiles.size()) - 1);
}

BlockSet readBlocks(const std::string& path, int base) {
  SourceFile file = readSource(path);
  BlockSet set;
  for (size_t next = 0; next < file.lines.size();) {
    const SourceLine& line = file.lines[next++];
    const auto& w = line.words;
    if (w.size() < 5 || w.size() > 6 || w[0] != "block" || w[1].size() != 1 || w[3] != "pal")
      failAt(file, line.number, "expected: block KEY KIND pal LINE [front]");
    char key = w[1][0];
    if (set.index.count(key)) failAt(file, line.number, std::string("block key '") + key + "' is taken");
    uint8_t collision;
    if (w[2] == "air") collision = 0;
    else if (w[2] == "solid") collision = 1;
    else if (w[2] == "ledge") collision = 2;
    else failAt(file, line.number, "kind must be air, solid or ledge");
    if (set.blocks.empty() && collision != 0) failAt(file, line.number, "the first block must be air");
    int palette = parseInt(file, line.number, w[4]);
    if (palette < 0 || palette > 3) failAt(file, line.number, "palette line must be 0 to 3");
    bool front = w.size() == 6;
    if (front && w[5] != "front") failAt(file, line.number, "unknown flag " + w[5]);
    PixelArt art = readPixelArt(file, next, kBlockSize, kBlockSize);
    Block block{key, collision, {}};
    for (int cell = 0; cell < 4; ++cell) {
      uint16_t name = placeTile(set.tiles, cutTile(art, cell & 1, cell >> 1), base);
      block.names[cell] = static_cast<uint16_t>(name | palette << 13 | (front ? 0x8000 : 0));
    }
    set.index[key] = static_cast<uint8_t>(set.blocks.size());
    set.blocks.push_back(block);
  }
  if (set.blocks.empty() || set.blocks.size() > 255) fail(path + ": needs 1 to 255 blocks");
  return set;
}

std::vector<std::string> readRows(const SourceFile& file) {
  std::vector<std::string> rows;
  for (const SourceLine& line : file.lines) {
    if (!rows.empty() && line.text.size() != rows[0].size()) failAt(file, line.number, "rows differ in length");
    rows.push_back(line.text);
  }
  if (rows.empty()) fail(file.path + ": empty map");
  return rows;
}

uint8_t blockAt(const BlockSet& set, const SourceFile& file, char key) {
  auto found = set.index.find(key);
  if (found == set.index.end()) fail(file.path + std::string(": unknown block key '") + key + "'");
  return found->second;
}

int convertTiles(const std::string& blocksPath, int base, const std::string& out) {
  BlockSet set = readBlocks(blocksPath, base);
  std::vector<uint8_t> tiles, blocks;
  for (const Tile& tile : set.tiles) appendTile(tiles, tile);
  for (const Block& block : set.blocks)
    for (uint16_t name : block.names) putWord(blocks, name);
  for (const Block& block : set.blocks) blocks.push_back(block.collision);
  std::string name = macroName(std::filesystem::path(out).filename().string());
  writeBinary(out + "_tiles.bin", tiles);
  writeBinary(out + "_blocks.bin", blocks);
  writeText(out + "_tiles.h", "#pragma once\n#define " + name + "_TILE_BASE " + std::to_string(base) +
                                  "\n#define " + name + "_TILE_COUNT " + std::to_string(set.tiles.size()) +
                                  "\n#define " + name + "_BLOCK_COUNT " + std::to_string(set.blocks.size()) + "\n");
  return 0;
}

int convertMap(const std::string& blocksPath, const std::string& mapPath, const std::string& out) {
  BlockSet set = readBlocks(blocksPath, 0);
  for (const auto& [key, block] : set.index) {
    if (kObjectKeys.find(key) != std::string::npos)
      fail(blocksPath + std::string(": block key '") + key + "' places an object in a level map");
  }
  SourceFile file = readSource(mapPath);
  std::vector<std::string> rows = readRows(file);
  const int width = static_cast<int>(rows[0].size());
  const int height = static_cast<int>(rows.size());
  std::vector<uint8_t> map, objects;
  int count = 0, fireflies = 0, startX = -1, startY = -1;
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      char key = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
      size_t object = kObjectKeys.find(key);
      map.push_back(object == std::string::npos ? blockAt(set, file, key) : 0);
      if (object == std::string::npos) continue;
      if (key == 'p') {
        startX = x * kBlockSize;
        startY = y * kBlockSize;
        continue;
      }
      objects.push_back(static_cast<uint8_t>(object + 1));
      objects.push_back(0);
      putWord(objects, static_cast<uint32_t>(x * kBlockSize));
      putWord(objects, static_cast<uint32_t>(y * kBlockSize));
      ++count;
      if (key == 'f') ++fireflies;
    }
  }
  if (startX < 0) fail(mapPath + ": no hero start 'p'");
  if (count > 128) fail(mapPath + ": more than 128 objects");
  std::vector<uint8_t> objectFile;
  putWord(objectFile, static_cast<uint32_t>(count));
  objectFile.insert(objectFile.end(), objects.begin(), objects.end());
  std::string name = macroName(std::filesystem::path(out).filename().string());
  std::string header = "#pragma once\n";
  auto define = [&](const std::string& field, int value) {
    header += "#define " + name + "_" + field + " " + std::to_string(value) + "\n";
  };
  define("WIDTH", width);
  define("HEIGHT", height);
  define("START_X", startX);
  define("START_Y", startY);
  define("FIREFLIES", fireflies);
  writeBinary(out + "_map.bin", map);
  writeBinary(out + "_objects.bin", objectFile);
  writeText(out + ".h", header);
  return 0;
}

int convertPlane(const std::string& blocksPath, int base, const std::string& mapPath, const std::string& out) {
  BlockSet set = readBlocks(blocksPath, base);
  SourceFile file = readSource(mapPath);
  std::vector<std::string> rows = readRows(file);
  if (rows.size() != 16 || rows[0].size() != 32) fail(mapPath + ": a plane map is 32 x 16 blocks");
  std::vector<uint8_t> plane;
  for (int cellY = 0; cellY < 32; ++cellY) {
    for (int cellX = 0; cellX < 64; ++cellX) {
      const Block& block = set.blocks[blockAt(set, file, rows[static_cast<size_t>(cellY / 2)][static_cast<size_t>(cellX / 2)])];
      putWord(plane, block.names[(cellY & 1) * 2 + (cellX & 1)]);
    }
  }
  writeBinary(out, plane);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "tiles" && argc == 5) return convertTiles(argv[2], std::stoi(argv[3]), argv[4]);
  if (command == "map" && argc == 5) return convertMap(argv[2], argv[3], argv[4]);
  if (command == "plane" && argc == 6) return convertPlane(argv[2], std::stoi(argv[3]), argv[4], argv[5]);
  std::fprintf(stderr, "usage: cart-level tiles BLOCKS BASE OUT | map BLOCKS MAP OUT | plane BLOCKS BASE MAP OUT.bin\n");
  return 2;
}
