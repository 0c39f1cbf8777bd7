#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/settings_store.h"
#include "tests/io/test_files.h"
#include "vyr/io/file_system.h"

// Points the user's data directory at a fresh temporary folder for the test.
class SaveFolderTest : public testing::Test {
 protected:
  void SetUp() override { setenv("XDG_DATA_HOME", folder_.Path().c_str(), 1); }
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }

  std::string SaveFolder() const { return folder_ / "farrowdell"; }
  std::string SettingsPath() const { return folder_ / "farrowdell/settings.dat"; }
  std::string SaveDataPath() const { return folder_ / "farrowdell/savedata.dat"; }

  // The names in the save folder, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SaveFolder())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // The one name in the save folder that starts with the prefix; empty when there is not exactly one.
  std::string OnlyEntry(const std::string& prefix) const {
    std::string found;
    int count = 0;
    for (const std::string& name : Entries()) {
      if (name.starts_with(prefix)) {
        found = name;
        ++count;
      }
    }
    return count == 1 ? found : "";
  }

  // Things in a file's place that cannot be read as a file.
  struct Unusable {
    const char* name;
    const char* reason;  // in the notice
    void (*make)(const std::string& path);
  };
  static constexpr Unusable kUnusable[] = {
      {"a pipe", "not a regular file", [](const std::string& path) { mkfifo(path.c_str(), 0600); }},
      {"a folder", "Is a directory", [](const std::string& path) { std::filesystem::create_directory(path); }},
      {"a link to nothing", "it is a link to a file that is not there",
       [](const std::string& path) { std::filesystem::create_symlink("nowhere/savedata.dat", path); }},
      // Root reads it all the same: then it is simply read.
      {"a file without read permission", "Permission denied",
       [](const std::string& path) {
         test_files::WriteFileBytes(path, {1, 2, 3});
         chmod(path.c_str(), 0200);
       }},
  };
  // Whether the case can be made as the test runs (a root process reads every file).
  static bool CanMake(const Unusable& kind) {
    return std::string(kind.reason) != "Permission denied" || geteuid() != 0;
  }

  test_files::TempFolder folder_;
  vyr::io::FileSystem fileSystem_;
  SettingsStore store_{&fileSystem_};
};
