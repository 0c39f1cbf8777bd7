#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/memory_watch_list.h"
#include "game/save_interface.h"
#include "vyr/io/file_system.h"
#include "vyr/thread/critical_section.h"

struct Console;

// The game's save and restore requests during a headless run, served as the game state serves
// them, with savedata.dat in a folder of the run's choosing.
class SaveHost {
 public:
  // Makes the folder if needed, takes it (see SettingsStore::TakeSaveFolder), then loads the
  // slots (or writes new ones). False with a one-line reason when the folder cannot be made or
  // another program holds it. Problems with the file itself are said on standard error as they
  // happen. The console outlives this object.
  bool Start(const std::string& directory, Console& console, std::string& error);
  // Polls the watched locations; the runner calls it after every frame.
  void Poll() { watches_.Poll(*console_, frameLock_); }
  // The save interface's watched locations, which a saved state carries.
  MemoryWatchList& GetWatches() { return watches_; }
  // A save the game asked for could not be written.
  bool HasFailedSave() const { return store_ && store_->HasFailedSave(); }

 private:
  Console* console_ = nullptr;
  vyr::io::FileSystem fileSystem_;
  std::optional<SettingsStore> store_;
  // Nothing else runs the console here; the save interface takes the lock all the same.
  vyr::thread::CriticalSection frameLock_;
  std::unique_ptr<SaveInterface> saves_;
  MemoryWatchList watches_;
};
