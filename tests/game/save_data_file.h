#pragma once

#include <cstdint>
#include <vector>

#include "game/save_slot.h"
#include "tests/io/test_files.h"

namespace save_data_file {

// One slot's blocks in the documented layout, built without the archive.
inline test_files::Bytes SlotBytes(const SaveSlot& slot) {
  using test_files::Bytes;
  return Bytes()
      .Block("gameType", Bytes().Value(slot.gameType))
      .Block("password", Bytes().Value(slot.password))
      .Block("levelIdx", Bytes().Value(slot.levelIdx))
      .Block("levelAddr", Bytes().Value(slot.levelAddr))
      .Block("firefliesAct", Bytes().Value(slot.firefliesAct))
      .Block("firefliesGame", Bytes().Value(slot.firefliesGame))
      .Block("saveVersion", Bytes().Value(slot.saveVersion))
      .Block("serialiseData", Bytes()
                                  .Block("count", Bytes().Value(static_cast<int32_t>(slot.serialiseData.size())))
                                  .Raw(slot.serialiseData));
}

// savedata.dat holding the slots, with the given count (the number of slots unless told).
inline test_files::Bytes SaveDataFile(const std::vector<SaveSlot>& slots, int64_t count = -1) {
  using test_files::Bytes;
  Bytes content;
  content.Block("count", Bytes().Value(static_cast<uint32_t>(count < 0 ? slots.size() : count)));
  for (const SaveSlot& slot : slots) content.Block("object", SlotBytes(slot));
  return Bytes().Block("saveSlots", content);
}

}  // namespace save_data_file
