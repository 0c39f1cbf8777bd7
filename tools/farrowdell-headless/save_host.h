#pragma once

#include <memory>
#include <string>

#include "game/memory_watch_list.h"
#include "game/save_interface.h"
#include "vyr/io/file_system.h"
#include "vyr/thread/critical_section.h"

// The game's save and restore requests during a headless run, served as the game state serves
// them, with savedata.dat in a folder of the run's choosing.
class SaveHost {
 public:
  // Makes the folder if needed, then loads the slots (or writes new ones). False with a one-line
  // reason when the folder cannot be made.
  bool Start(const std::string& directory, std::string& error);
  // Polls the watched locations; the runner calls it after every frame.
  void Poll() { watches_.Poll(frameLock_); }

 private:
  vyr::io::FileSystem fileSystem_;
  // Nothing else runs the console here; the save interface takes the lock all the same.
  vyr::thread::CriticalSection frameLock_;
  std::unique_ptr<SaveInterface> saves_;
  MemoryWatchList watches_;
};
