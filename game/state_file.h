#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/picture.h"
#include "game/memory_watch_list.h"

struct Console;

// A saved moment of the game: the console's snapshot and what the host must put back with it for
// the game to go on exactly as it would have, plus what a player needs to recognise it.
//
// The host's part is the last value it saw at each watched location of the save interface: a
// state taken just after the game asked for a save, but before the host's poll saw it, asks again
// once loaded, and one taken long after asks nothing. Restoring the values as the host last saw
// them, not as the console holds them, keeps both true. (The controller state is in the console's
// own snapshot.)
//
// The bytes, little-endian: "FRWDSTAT", the format, the time it was saved (seconds since 1970),
// the game's scene and level from its status block, a picture at half size (width, lines, one
// 32-bit pixel each), the watches (count; address, size, value each), the console snapshot
// (length, bytes), and a fingerprint of everything before it. Every length is checked against
// the bytes there are before anything is read.
struct SavedState {
  uint64_t savedAt = 0;
  uint8_t scene = 0;
  uint8_t level = 0;
  uint32_t pictureWidth = 0;
  uint32_t pictureLines = 0;
  std::vector<uint32_t> picture;  // pictureWidth x pictureLines, 0x00RRGGBB
  struct Watch {
    uint32_t address = 0;
    uint8_t size = 0;
    uint32_t value = 0;
  };
  std::vector<Watch> watches;
  std::vector<uint8_t> snapshot;
};

inline constexpr uint32_t kStateFormat = 1;
// Far larger than a state is: a damaged length does not make a reader take the whole memory.
inline constexpr size_t kStateMaxBytes = 4 << 20;

// The game's status block in work RAM (the scene and the level on screen).
inline constexpr uint32_t kStatusScene = 0xFF0010;
inline constexpr uint32_t kStatusLevel = 0xFF0011;
inline constexpr uint8_t kSceneLevel = 4;
inline constexpr uint8_t kSceneClear = 6;

// Takes the console's state between frames, with the watches' values as the host last saw them
// and the picture its last frame finished.
void stateCapture(Console& console, const MemoryWatchList& watches, uint64_t savedAt, SavedState& state);

void stateEncode(const SavedState& state, std::vector<uint8_t>& bytes);
// False with a one-line reason for bytes that are not a whole state of this format; the console
// snapshot inside is checked only when it is loaded.
bool stateDecode(const uint8_t* bytes, size_t count, SavedState& state, std::string& error);

// Loads the snapshot into the console between frames and gives the watches their values. A
// snapshot the console refuses (another cartridge, another console format, damaged), or watches
// that are not the host's, leave the console and the watches as they were.
bool stateApply(const SavedState& state, Console& console, MemoryWatchList& watches, std::string& error);
