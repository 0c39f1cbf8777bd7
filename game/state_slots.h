#pragma once

#include <cstdint>
#include <string>

#include "game/state_file.h"

// The player's saved states: four slots, "states/slot1.state" to "states/slot4.state" in the save
// folder. A state is written beside its place and put there in one step once it is wholly on the
// disk, so a failure leaves the slot as it was. Nothing is read or written through a symbolic
// link: a link in the place of the states' folder or of a slot's file is refused, as a pipe or a
// device is (the save folder itself may be a link the player made). Slots count from 0 here and
// from 1 in their names.
class StateSlots {
 public:
  static constexpr int32_t kCount = 4;

  explicit StateSlots(std::string saveDirectory) : saveDirectory_(std::move(saveDirectory)) {}

  std::string GetPath(int32_t slot) const;
  bool IsEmpty(int32_t slot) const;
  // Each false with a sentence for the player; the slot's file and the state given are left as
  // they were.
  bool Write(int32_t slot, const SavedState& state, std::string& error) const;
  bool Read(int32_t slot, SavedState& state, std::string& error) const;

 private:
  std::string GetFolder() const { return saveDirectory_ + "/states"; }
  bool EnsureFolder(std::string& reason) const;

  std::string saveDirectory_;
};
