#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/save_slot.h"
#include "game/settings.h"
#include "vyr/io/file_system.h"

// Moves settings.dat and savedata.dat between disk and memory, in the save folder under the
// user's data directory. Each operation opens, transfers and closes its file within the call.
class SettingsStore {
 public:
  explicit SettingsStore(vyr::io::FileSystem* fileSystem) : fileSystem_(fileSystem) {}
  // With a save folder of its own instead (the headless runner's --save-dir).
  SettingsStore(vyr::io::FileSystem* fileSystem, std::string saveDirectory)
      : fileSystem_(fileSystem), saveDirectory_(std::move(saveDirectory)) {}

  // False when the file does not open; the record is then untouched. A file that opens but lacks
  // fields leaves those fields as they were.
  bool LoadSettings(Settings& settings) const;
  // Creates the save folder if needed. A save that cannot be completed leaves the previous file
  // as it was and reports nothing; the next save tries again.
  void SaveSettings(const Settings& settings) const;
  bool LoadSaveData(std::vector<SaveSlot>& slots) const;
  void SaveSaveData(const std::vector<SaveSlot>& slots) const;

  void EnsureSaveDirectory() const;
  std::string GetSaveDirectory() const;
  std::string GetSettingsPath() const { return GetSaveDirectory() + "/settings.dat"; }
  std::string GetSaveDataPath() const { return GetSaveDirectory() + "/savedata.dat"; }

 private:
  vyr::io::FileSystem* fileSystem_;
  std::string saveDirectory_;  // empty: the one under the user's data directory
};
