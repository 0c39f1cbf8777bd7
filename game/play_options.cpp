/*
 * Moves the play options through an archive, each under a hashed name, and afterwards puts back
 * the default for any value outside its range.
 */
#include "game/play_options.h"

namespace {

using vyr::io::HashString;

// The valid range is 0 to count minus 1; for example, runAhead 3 checked against kMaxRunAhead + 1
// = 3 becomes the default 0.
void KeepInRange(int32_t& value, int32_t fallback, int32_t count) {
  if (value < 0 || value >= count) value = fallback;
}

}  // namespace

void PlayOptions::Serialise(vyr::io::Archive& archive) {
  archive.Serialise(rewind, HashString("rewind"));
  archive.Serialise(runAhead, HashString("runAhead"));
  archive.Serialise(saveStateKey, HashString("saveStateKey"));
  archive.Serialise(loadStateKey, HashString("loadStateKey"));
  archive.Serialise(rewindKey, HashString("rewindKey"));
  archive.Serialise(rewindButton, HashString("rewindButton"));
  archive.Serialise(lastSlot, HashString("lastSlot"));
}

void PlayOptions::ReplaceUnknownEntries() {
  // Defaults come from a freshly constructed record, so changing a field's initialiser changes the
  // fallback too; rewind is a bool and is not checked.
  const PlayOptions defaults;
  KeepInRange(runAhead, defaults.runAhead, kMaxRunAhead + 1);
  KeepInRange(saveStateKey, defaults.saveStateKey, vyr::input::kKeyCount);
  KeepInRange(loadStateKey, defaults.loadStateKey, vyr::input::kKeyCount);
  KeepInRange(rewindKey, defaults.rewindKey, vyr::input::kKeyCount);
  KeepInRange(rewindButton, defaults.rewindButton, vyr::input::kGamepadButtonCount);
  KeepInRange(lastSlot, defaults.lastSlot, kSlotCount);
}
