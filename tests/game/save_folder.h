#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "game/settings_store.h"
#include "tests/io/test_files.h"
#include "vyr/io/file_system.h"

// Points the user's data directory at a fresh temporary folder for the test.
class SaveFolderTest : public testing::Test {
 protected:
  void SetUp() override { setenv("XDG_DATA_HOME", folder_.Path().c_str(), 1); }
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }

  std::string SettingsPath() const { return folder_ / "farrowdell/settings.dat"; }
  std::string SaveDataPath() const { return folder_ / "farrowdell/savedata.dat"; }

  test_files::TempFolder folder_;
  vyr::io::FileSystem fileSystem_;
  SettingsStore store_{&fileSystem_};
};
