#pragma once

#include <cstdint>
#include <vector>

#include "vyr/io/archive.h"

// The game's progress as the host keeps it in savedata.dat: a few values and the game's state
// block, copied from and to work RAM by the save interface.
struct SaveSlot {
  // Length of the game's state block in work RAM.
  static constexpr uint32_t kSerialiseDataSize = 896;

  uint32_t gameType = 0;
  uint32_t password = 0;
  uint8_t levelIdx = 0;
  uint32_t levelAddr = 0;
  uint16_t firefliesAct = 0;
  uint16_t firefliesGame = 0;
  uint16_t saveVersion = 0;
  std::vector<uint8_t> serialiseData;

  // The slot of a new game: kind 1 and an all-zero state block.
  static SaveSlot MakeDefault();

  // Each field in a block named after it.
  void Serialise(vyr::io::Archive& archive);
};
