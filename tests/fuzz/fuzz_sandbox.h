#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/settings_store.h"
#include "tests/io/test_files.h"
#include "vyr/io/file_system.h"

// A save folder of its own for the whole fuzz run; each input is written to one of its files
// and read back through the settings store, the way the game reads them.
class FuzzSandbox {
 public:
  static FuzzSandbox& Get() {
    static FuzzSandbox sandbox;
    return sandbox;
  }

  SettingsStore& Store() { return store_; }

  void Place(const std::string& path, const uint8_t* data, size_t size) {
    // A new file each time: emptying the old one makes the file system write it out to the disk.
    std::filesystem::remove(path);
    test_files::WriteFileBytes(path, std::vector<uint8_t>(data, data + size));
  }

 private:
  FuzzSandbox() {
    setenv("XDG_DATA_HOME", folder_.Path().c_str(), 1);
    std::filesystem::create_directories(store_.GetSaveDirectory());
  }

  test_files::TempFolder folder_;
  vyr::io::FileSystem fileSystem_;
  SettingsStore store_{&fileSystem_};
};
