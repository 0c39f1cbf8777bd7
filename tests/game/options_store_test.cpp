// options.dat beside settings.dat: what is saved comes back, values no option takes become the
// defaults, a damaged file is kept aside before the next save, and settings.dat is not touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "game/play_options.h"
#include "game/settings_store.h"
#include "tests/game/save_folder.h"
#include "vyr/io/archive.h"
#include "vyr/io/memory_stream.h"

namespace {

using vyr::input::GamepadButton;
using vyr::input::Key;

// Builds on the save-folder fixture, so the data directory is a fresh temporary folder, and brings
// its own file system and store, which hide the base fixture's members of the same names.
class OptionsStore : public SaveFolderTest {
 protected:
  // options.dat lives in the same farrowdell folder as settings.dat.
  std::string OptionsPath() const { return folder_ / "farrowdell/options.dat"; }

  vyr::io::FileSystem fileSystem_;
  // Declared after fileSystem_ so that the file system exists before the store is built with its
  // address.
  SettingsStore store_{&fileSystem_};
};

TEST_F(OptionsStore, WhatIsSavedComesBackAndSettingsStayAsTheyWere) {
  PlayOptions missing;
  // Before anything has been saved there is no options.dat, so LoadOptions reports false.
  EXPECT_FALSE(store_.LoadOptions(missing));
  ASSERT_TRUE(store_.SaveSettings(Settings()));
  const std::vector<uint8_t> settings = test_files::ReadFileBytes(SettingsPath());
  // The settings bytes are kept so the end of the test can show that saving options left
  // settings.dat byte for byte as it was.
  EXPECT_EQ(settings.size(), 402u);

  PlayOptions chosen;
  chosen.rewind = false;
  chosen.runAhead = 2;
  chosen.saveStateKey = PlayOptions::Code(Key::F1);
  chosen.loadStateKey = PlayOptions::Code(Key::F2);
  chosen.rewindKey = PlayOptions::Code(Key::TAB);
  chosen.rewindButton = PlayOptions::Code(GamepadButton::RightShoulder);
  chosen.lastSlot = 3;
  ASSERT_TRUE(store_.SaveOptions(chosen));
  PlayOptions read;
  ASSERT_TRUE(store_.LoadOptions(read));
  EXPECT_FALSE(read.rewind);
  EXPECT_EQ(read.runAhead, 2);
  EXPECT_EQ(read.saveStateKey, PlayOptions::Code(Key::F1));
  EXPECT_EQ(read.loadStateKey, PlayOptions::Code(Key::F2));
  EXPECT_EQ(read.rewindKey, PlayOptions::Code(Key::TAB));
  EXPECT_EQ(read.rewindButton, PlayOptions::Code(GamepadButton::RightShoulder));
  EXPECT_EQ(read.lastSlot, 3);
  EXPECT_EQ(test_files::ReadFileBytes(SettingsPath()), settings);
  EXPECT_TRUE(store_.TakeNotices().empty());
}

TEST_F(OptionsStore, ValuesNoOptionTakesBecomeTheDefaults) {
  // Each field gets a value the test expects LoadOptions to refuse; the save writes them as given,
  // and the load must put back a default-constructed PlayOptions' value for each.
  PlayOptions odd;
  odd.runAhead = 7;
  odd.saveStateKey = 62;
  odd.loadStateKey = -1;
  odd.rewindKey = 1000;
  odd.rewindButton = 14;
  odd.lastSlot = 4;
  ASSERT_TRUE(store_.SaveOptions(odd));
  PlayOptions read;
  ASSERT_TRUE(store_.LoadOptions(read));
  const PlayOptions defaults;
  EXPECT_EQ(read.runAhead, defaults.runAhead);
  EXPECT_EQ(read.saveStateKey, defaults.saveStateKey);
  EXPECT_EQ(read.loadStateKey, defaults.loadStateKey);
  EXPECT_EQ(read.rewindKey, defaults.rewindKey);
  EXPECT_EQ(read.rewindButton, defaults.rewindButton);
  EXPECT_EQ(read.lastSlot, defaults.lastSlot);
}

// The player's file is never lost: a damaged one is said once and kept aside by the next save.
TEST_F(OptionsStore, ADamagedFileIsKeptAsideByTheNextSave) {
  PlayOptions chosen;
  chosen.runAhead = 1;
  ASSERT_TRUE(store_.SaveOptions(chosen));
  std::vector<uint8_t> bytes = test_files::ReadFileBytes(OptionsPath());
  // Cutting off the last 6 bytes makes the file unreadable as a whole options archive.
  bytes.resize(bytes.size() - 6);
  test_files::WriteFileBytes(OptionsPath(), bytes);

  // A new store reads the cut file as a later run of the game would.
  SettingsStore later(&fileSystem_);
  PlayOptions read;
  EXPECT_FALSE(later.LoadOptions(read));
  const std::vector<std::string> notices = later.TakeNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("options.dat is damaged"), std::string::npos) << notices[0];
  // Loading alone neither moves nor rewrites the damaged file.
  EXPECT_EQ(test_files::ReadFileBytes(OptionsPath()), bytes) << "left as it is until the next save";
  // The save first moves the cut file to options.dat.damaged-<suffix>, then writes a new
  // options.dat.
  ASSERT_TRUE(later.SaveOptions(read));
  const std::string kept = OnlyEntry("options.dat.damaged-");
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(test_files::ReadFileBytes(SaveFolder() + "/" + kept), bytes);
  PlayOptions again;
  // The new file loads through yet another store, so the damaged one no longer stands in the way.
  EXPECT_TRUE(SettingsStore(&fileSystem_).LoadOptions(again));
}

}  // namespace
