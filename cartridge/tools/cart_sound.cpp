// cart-sound: builds the sound bank from a folder of sources.
//
//   cart-sound FOLDER OUT   ->  OUT.bin (at most 32 KiB), OUT.h (song and effect numbers for the
//                               68000), OUT.inc (the driver's timer values)
//
// FOLDER holds instruments.txt, drums.txt, sfx.txt and the songs (*.mml, numbered from 1 in file
// name order). The bank starts with four words pointing at its tables: songs (one pointer per
// song), instruments (one pointer per patch), drums (pointer and length per drum) and effects
// (one pointer per effect).
//
// Effects play on the PSG, one step per base tick:
//   sfx NAME channel C                      C: 0 to 2 tone channels, 3 noise
//   tone NOTE TICKS vol A[..B]              a held note, loudness A (0 silent, 15 loudest)
//   sweep NOTE NOTE TICKS vol A[..B]        a glide from the first note to the second
//   noise MODE TICKS vol A[..B]             noise control value (channel 3)
//   rest TICKS
// The loudness, when given as A..B, moves from A to B over the step. Each tick is stored as the
// PSG attenuation byte and the little-endian 10-bit period (or noise mode); 0xFF ends the effect.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include "sound_bank.h"

namespace {

constexpr double kPsgClock = 3579545.0;

struct Volume {
  int from, to;
};

Volume parseVolume(const SourceFile& file, int line, const std::vector<std::string>& words, size_t at) {
  if (words.size() != at + 2 || words[at] != "vol") failAt(file, line, "expected: vol A or vol A..B");
  const std::string& v = words[at + 1];
  size_t dots = v.find("..");
  int from = parseInt(file, line, v.substr(0, dots));
  int to = dots == std::string::npos ? from : parseInt(file, line, v.substr(dots + 2));
  if (from < 0 || from > 15 || to < 0 || to > 15) failAt(file, line, "loudness is 0 to 15");
  return {from, to};
}

double noteHz(const SourceFile& file, int line, const std::string& name) {
  int n = noteNumber(name);
  if (n < 0) failAt(file, line, "bad note " + name);
  return 440.0 * std::pow(2.0, (n - 57) / 12.0);
}

uint16_t psgPeriod(double hz) {
  long period = std::lround(kPsgClock / (32.0 * hz));
  return static_cast<uint16_t>(std::clamp(period, 1L, 1023L));
}

void addSteps(BankPiece& sfx, int ticks, Volume volume, const std::function<uint16_t(double)>& period) {
  for (int t = 0; t < ticks; ++t) {
    double f = ticks > 1 ? static_cast<double>(t) / (ticks - 1) : 0.0;
    long loud = std::lround(volume.from + (volume.to - volume.from) * f);
    sfx.bytes.push_back(static_cast<uint8_t>(15 - loud));
    uint16_t p = period(f);
    sfx.bytes.push_back(static_cast<uint8_t>(p & 0xFF));
    sfx.bytes.push_back(static_cast<uint8_t>(p >> 8));
  }
}

std::vector<BankPiece> readEffects(const std::string& path, NamedIndex& names) {
  SourceFile file = readSource(path);
  std::vector<BankPiece> effects;
  for (const SourceLine& line : file.lines) {
    const auto& w = line.words;
    if (w[0] == "sfx") {
      if (w.size() != 4 || w[2] != "channel") failAt(file, line.number, "expected: sfx NAME channel C");
      int channel = parseInt(file, line.number, w[3]);
      if (channel < 0 || channel > 3) failAt(file, line.number, "channel is 0 to 3");
      if (names.find(w[1]) >= 0) failAt(file, line.number, "effect defined twice");
      names.names.push_back(w[1]);
      effects.push_back({"sfx:" + w[1], {static_cast<uint8_t>(channel)}, {}});
      continue;
    }
    if (effects.empty()) failAt(file, line.number, "step before the first sfx");
    BankPiece& sfx = effects.back();
    bool noiseChannel = sfx.bytes[0] == 3;
    if (w[0] == "rest" && w.size() == 2) {
      addSteps(sfx, parseInt(file, line.number, w[1]), {0, 0}, [](double) { return uint16_t{0}; });
    } else if (w[0] == "tone" && !noiseChannel && w.size() == 5) {
      uint16_t p = psgPeriod(noteHz(file, line.number, w[1]));
      addSteps(sfx, parseInt(file, line.number, w[2]), parseVolume(file, line.number, w, 3), [p](double) { return p; });
    } else if (w[0] == "sweep" && !noiseChannel && w.size() == 6) {
      double from = noteHz(file, line.number, w[1]), to = noteHz(file, line.number, w[2]);
      addSteps(sfx, parseInt(file, line.number, w[3]), parseVolume(file, line.number, w, 4),
               [from, to](double f) { return psgPeriod(from * std::pow(to / from, f)); });
    } else if (w[0] == "noise" && noiseChannel && w.size() == 5) {
      uint16_t mode = static_cast<uint16_t>(parseInt(file, line.number, w[1]) & 7);
      addSteps(sfx, parseInt(file, line.number, w[2]), parseVolume(file, line.number, w, 3), [mode](double) { return mode; });
    } else {
      failAt(file, line.number, "unknown or misplaced step");
    }
  }
  for (BankPiece& sfx : effects) sfx.bytes.push_back(0xFF);
  return effects;
}

BankPiece pointerTable(const std::string& name, const std::vector<BankPiece>& targets, bool withLength) {
  BankPiece table{name, {}, {}};
  for (const BankPiece& target : targets) {
    table.fixups.push_back({table.bytes.size(), target.name, 0});
    table.bytes.insert(table.bytes.end(), {0, 0});
    if (withLength) {
      table.bytes.push_back(static_cast<uint8_t>(target.bytes.size() & 0xFF));
      table.bytes.push_back(static_cast<uint8_t>(target.bytes.size() >> 8));
    }
  }
  return table;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cart-sound FOLDER OUT\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const std::string out = argv[2];

  NamedIndex instrumentNames, drumNames, effectNames, songNames;
  std::string drumKeys;
  std::vector<BankPiece> patches = readInstruments((folder / "instruments.txt").string(), instrumentNames);
  std::vector<BankPiece> drums = readDrums((folder / "drums.txt").string(), drumNames, drumKeys);
  std::vector<BankPiece> effects = readEffects((folder / "sfx.txt").string(), effectNames);

  std::vector<std::filesystem::path> songFiles;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".mml") songFiles.push_back(entry.path());
  std::sort(songFiles.begin(), songFiles.end());
  std::vector<BankPiece> songHeaders, songStreams;
  for (const auto& path : songFiles) {
    std::string name;
    std::vector<BankPiece> pieces = compileSong(path.string(), instrumentNames, drumKeys, name);
    songNames.names.push_back(name);
    songHeaders.push_back(std::move(pieces[0]));
    for (size_t i = 1; i < pieces.size(); ++i) songStreams.push_back(std::move(pieces[i]));
  }

  std::vector<BankPiece> pieces;
  BankPiece root{"root", {0, 0, 0, 0, 0, 0, 0, 0}, {{0, "songs", 0}, {2, "patches", 0}, {4, "drums", 0}, {6, "effects", 0}}};
  pieces.push_back(root);
  pieces.push_back(pointerTable("songs", songHeaders, false));
  pieces.push_back(pointerTable("patches", patches, false));
  pieces.push_back(pointerTable("drums", drums, true));
  pieces.push_back(pointerTable("effects", effects, false));
  for (auto* group : {&songHeaders, &songStreams, &patches, &effects, &drums})
    for (BankPiece& piece : *group) pieces.push_back(std::move(piece));

  std::map<std::string, uint32_t> placed;
  std::vector<uint8_t> bank;
  for (const BankPiece& piece : pieces) {
    placed[piece.name] = static_cast<uint32_t>(bank.size());
    bank.insert(bank.end(), piece.bytes.begin(), piece.bytes.end());
  }
  if (bank.size() > kBankSize) fail("the sound bank is " + std::to_string(bank.size()) + " bytes, more than 32 KiB");
  for (const BankPiece& piece : pieces) {
    for (const Fixup& fixup : piece.fixups) {
      auto target = placed.find(fixup.target);
      if (target == placed.end()) fail("unresolved " + fixup.target);
      uint32_t address = kBankWindow + target->second + fixup.addend;
      size_t at = placed[piece.name] + fixup.at;
      bank[at] = static_cast<uint8_t>(address & 0xFF);
      bank[at + 1] = static_cast<uint8_t>(address >> 8);
    }
  }

  std::string header = "#pragma once\n";
  for (size_t i = 0; i < songNames.names.size(); ++i)
    header += "#define SONG_" + macroName(songNames.names[i]) + " " + std::to_string(i + 1) + "\n";
  for (size_t i = 0; i < effectNames.names.size(); ++i)
    header += "#define SFX_" + macroName(effectNames.names[i]) + " " + std::to_string(i + 1) + "\n";
  header += "#define SOUND_TIMER_A " + std::to_string(kTimerA) + "\n#define SOUND_TIMER_B " + std::to_string(kTimerB) + "\n";
  writeBinary(out + ".bin", bank);
  writeText(out + ".h", header);
  writeText(out + ".inc", "; generated by cart-sound\ntimer_a_value: equ " + std::to_string(kTimerA) +
                              "\ntimer_b_value: equ " + std::to_string(kTimerB) + "\n");
  return 0;
}
