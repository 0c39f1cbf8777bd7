/*
 * Builds the slot for a new game and moves a slot's fields through an archive, each under a hashed
 * name.
 */
#include "game/save_slot.h"

using vyr::io::HashString;

SaveSlot SaveSlot::MakeDefault() {
  SaveSlot slot;
  slot.gameType = 1;
  // The block gets the full length that RestoreCurrentSlot requires before it writes the block
  // back.
  slot.serialiseData.assign(kSerialiseDataSize, 0);
  return slot;
}

void SaveSlot::Serialise(vyr::io::Archive& archive) {
  archive.Serialise(gameType, HashString("gameType"));
  archive.Serialise(password, HashString("password"));
  archive.Serialise(levelIdx, HashString("levelIdx"));
  archive.Serialise(levelAddr, HashString("levelAddr"));
  archive.Serialise(firefliesAct, HashString("firefliesAct"));
  archive.Serialise(firefliesGame, HashString("firefliesGame"));
  archive.Serialise(saveVersion, HashString("saveVersion"));
  archive.Serialise(serialiseData, HashString("serialiseData"));
}
