#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "source_text.h"

// The sound bank is one 32 KiB block of the image that the Z80 sees through its bank window at
// 0x8000; every pointer inside it is a Z80 address.
constexpr uint32_t kBankWindow = 0x8000;
constexpr uint32_t kBankSize = 0x8000;

// Clocks of our console's sound hardware, and the two timers the driver runs on: timer A paces
// the drum samples, timer B is the driver's base tick.
constexpr double kFmSampleRate = 7670453.0 / 144.0;
constexpr int kTimerA = 1018;                                         // 6 FM samples
constexpr int kTimerB = 228;                                          // 28 x 16 FM samples
constexpr double kDrumRate = kFmSampleRate / (1024 - kTimerA);        // about 8878 Hz
constexpr double kBaseTickRate = kFmSampleRate / (16.0 * (256 - kTimerB));   // about 118.9 Hz
constexpr int kTicksPerQuarter = 24;

// A pointer inside a piece of the bank, resolved once every piece is placed: the little-endian
// word at `at` becomes the Z80 address of byte `addend` of the piece named `target`.
struct Fixup {
  size_t at;
  std::string target;
  uint32_t addend;
};

struct BankPiece {
  std::string name;
  std::vector<uint8_t> bytes;
  std::vector<Fixup> fixups;
};

struct NamedIndex {
  std::vector<std::string> names;
  int find(const std::string& name) const;   // -1 when absent
};

// instruments.txt: FM patches, 30 bytes each (see sound_fm.cpp).
std::vector<BankPiece> readInstruments(const std::string& path, NamedIndex& names);
// drums.txt: drum samples synthesised at the drum rate; keys are the one-letter drum names
// used in songs.
std::vector<BankPiece> readDrums(const std::string& path, NamedIndex& names, std::string& keys);
// A song in our MML dialect (see sound_song.cpp): a header piece named "song:NAME" first, then
// one piece per channel.
std::vector<BankPiece> compileSong(const std::string& path, const NamedIndex& instruments, const std::string& drumKeys,
                                   std::string& songName);

// Note name ("c4", "f#5", "bb3") to a semitone number counted from C of octave 0; -1 if invalid.
int noteNumber(const std::string& name);
