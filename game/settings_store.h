#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/play_options.h"
#include "game/save_slot.h"
#include "game/settings.h"
#include "vyr/io/file_system.h"

// Moves settings.dat and savedata.dat between disk and memory, in the save folder under the
// user's data directory. Each operation opens, transfers and closes its file within the call.
//
// The player's files are never lost to a failure. A file that is there but cannot be read (no
// permission, a link to nothing, a pipe, a read error) is never written over: the next save of it
// first keeps it under a new name beside it, "NAME.unreadable-YYYYMMDD-HHMMSS". A save data file
// that is damaged (slots cut short, fewer than its count, or none at all) is kept the same way as
// "NAME.damaged-YYYYMMDD-HHMMSS". Each new file replaces the old one in one step once it is wholly
// on the disk.
//
// A settings file is damaged when it holds no settings block, when a field is cut short or
// holds what no window or device could use: the fields read whole are used, the others take
// their defaults, and the file is kept as "settings.dat.damaged-YYYYMMDD-HHMMSS" the same way.
// A file that holds nothing at all (a save cut short before its first byte) is not kept.
//
// A program that plays takes the save folder first (TakeSaveFolder): a lock on the file
// "farrowdell.lock" in it, so that two programs on one folder never write over each other's
// progress. Only the holder removes what saves cut short left behind.
//
// Every such problem becomes a notice for the player, said once per run however often it
// happens: printed on standard error at once, and kept for the front end to show (TakeNotices).
class SettingsStore {
 public:
  // A save data file holding more slots than this is damaged; no more are read from it.
  static constexpr size_t kMaxSaveSlots = 16;

  explicit SettingsStore(vyr::io::FileSystem* fileSystem) : fileSystem_(fileSystem) {}
  // With a save folder of its own instead (the headless runner's --save-dir).
  SettingsStore(vyr::io::FileSystem* fileSystem, std::string saveDirectory)
      : fileSystem_(fileSystem), saveDirectory_(std::move(saveDirectory)) {}
  // What the store learnt about its files belongs to one object.
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  // Lets the save folder go.
  ~SettingsStore();

  enum class FolderTaken { Held, InUse, Unusable };
  // Makes the save folder if needed and locks it for as long as this object lives, then removes
  // the temporary files of saves cut short. InUse, with a notice, when another program holds it:
  // this store then writes nothing (every save is false and says nothing more). Unusable when
  // the folder cannot be made or locked: the store goes on as without the lock, and the saves
  // say why they fail.
  FolderTaken TakeSaveFolder();
  // Another program holds the save folder: nothing is written.
  bool IsReadOnly() const { return readOnly_; }

  // False when the file is not there or cannot be read; the record is then untouched. A file
  // that opens but lacks fields leaves those fields as they were; a damaged one gives the
  // defaults for the fields that could not be used.
  bool LoadSettings(Settings& settings);
  // Creates the save folder if needed. False, with a notice, when the file could not be
  // written; the previous file is then as it was, and the next save tries again.
  bool SaveSettings(const Settings& settings);
  // As LoadSettings. The slots are those that could be read whole, in the file's order, at most
  // kMaxSaveSlots of them.
  bool LoadSaveData(std::vector<SaveSlot>& slots);
  bool SaveSaveData(const std::vector<SaveSlot>& slots);
  // options.dat, as settings.dat; a damaged one is kept aside, as a damaged save data file is.
  bool LoadOptions(PlayOptions& options);
  bool SaveOptions(const PlayOptions& options);

  // The last LoadSaveData found a savedata.dat it could not read, which no save has yet set
  // aside: until the game saves, nothing is to be written in its place.
  bool IsSaveDataUnreadable() const { return saveData_.unreadable; }
  // The last LoadSaveData found more than kMaxSaveSlots slots in the file.
  bool IsSaveDataOverfull() const { return saveDataOverfull_; }

  // The notices not taken yet, oldest first, each a sentence or two for the player.
  std::vector<std::string> TakeNotices() { return std::exchange(pending_, {}); }
  // A save of either file has failed during this run.
  bool HasFailedSave() const { return failedSave_; }

  // False with the reason when the folder is not there and cannot be made.
  bool EnsureSaveDirectory(std::string& reason) const;
  std::string GetSaveDirectory() const;
  std::string GetSettingsPath() const { return GetSaveDirectory() + "/settings.dat"; }
  std::string GetSaveDataPath() const { return GetSaveDirectory() + "/savedata.dat"; }
  std::string GetOptionsPath() const { return GetSaveDirectory() + "/options.dat"; }

 private:
  // What is known about one of the two files since its last load.
  struct StoredFile {
    bool unreadable = false;
    // The file to keep under a new name before the next write, and that name; empty: none.
    std::string keepFrom;
    std::string keepAs;
  };

  // Records the file at the path to be kept aside under a name made from the word; false, with
  // nothing recorded, in a store that writes nothing.
  bool PlanKeeping(StoredFile& file, const std::string& path, const char* why);
  // Keeps the file aside as planned, then replaces it with the bytes; false with the reason.
  bool WriteFile(StoredFile& file, const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason);
  void Notice(const std::string& text);

  vyr::io::FileSystem* fileSystem_;
  std::string saveDirectory_;  // empty: the one under the user's data directory
  StoredFile settings_;
  StoredFile saveData_;
  StoredFile options_;
  std::set<std::string> said_;
  std::vector<std::string> pending_;
  bool failedSave_ = false;
  bool saveDataOverfull_ = false;
  bool readOnly_ = false;
  int lock_ = -1;  // the open lock file while the folder is held
};
