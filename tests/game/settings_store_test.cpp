/*
 * Checks the store that writes settings.dat and savedata.dat against byte layouts built here
 * independently, block by block, with Bytes. Saves are compared byte for byte with SettingsFile or
 * SaveDataFile, and loads are compared field by field with ExpectSameSettings. The cases cover
 * round trips, tolerance of partial, reordered and damaged settings, keeping unusable files aside
 * with one notice each, saves that fail or are cut short, and the folder lock that lets one store
 * write while another only reads. Most tests use the fixture's store_. Some build their own
 * SettingsStore on fileSystem_ so that their notices and state start empty.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "game/save_slot.h"
#include "game/settings.h"
#include "game/settings_store.h"
#include "tests/game/save_data_file.h"
#include "tests/game/save_folder.h"
#include "tests/io/test_files.h"
#include "tests/support/child_process.h"

namespace {

using save_data_file::SaveDataFile;
using test_files::Bytes;
using test_files::ReadFileBytes;
using test_files::WriteFileBytes;
namespace fs = std::filesystem;

// Writes a "count" block holding the uint32 8, then one "object" block per entry. The count is 8
// whatever the map holds, which matches the eight-entry maps the defaults show.
Bytes MapBytes(const Settings::ButtonMap& map) {
  Bytes bytes;
  bytes.Block("count", Bytes().Value<uint32_t>(8));
  for (const int32_t code : map) bytes.Block("object", Bytes().Value(code));
  return bytes;
}

// settings.dat as its layout is documented, built without the archive.
Bytes SettingsFile(const Settings& s) {
  // Every field has a fixed width, and the bools are stored as one byte each. So the file is the
  // same size, 402 bytes, for any values.
  return Bytes().Block(
      "settings", Bytes()
                      .Block("resolution", Bytes().Value(s.resolution.width).Value(s.resolution.height))
                      .Block("fullscreen", Bytes().Value<uint8_t>(s.fullscreen))
                      .Block("displayIdx", Bytes().Value(s.displayIdx))
                      .Block("vsync", Bytes().Value<uint8_t>(s.vsync))
                      .Block("scanlineAlpha", Bytes().Value(s.scanlineAlpha))
                      .Block("keyboardMap", MapBytes(s.keyboardMap))
                      .Block("gamepadMap", MapBytes(s.gamepadMap)));
}

// Compares field by field so that a failure names the field. The comparisons are exact, including
// scanlineAlpha, because a round trip copies the stored float unchanged.
void ExpectSameSettings(const Settings& actual, const Settings& expected) {
  EXPECT_EQ(actual.resolution.width, expected.resolution.width);
  EXPECT_EQ(actual.resolution.height, expected.resolution.height);
  EXPECT_EQ(actual.fullscreen, expected.fullscreen);
  EXPECT_EQ(actual.displayIdx, expected.displayIdx);
  EXPECT_EQ(actual.vsync, expected.vsync);
  EXPECT_EQ(actual.scanlineAlpha, expected.scanlineAlpha);
  EXPECT_EQ(actual.keyboardMap, expected.keyboardMap);
  EXPECT_EQ(actual.gamepadMap, expected.gamepadMap);
}

// Every scalar differs from its default, and so does one entry of each map (keyboard 18 to 25,
// gamepad 8 to 9). A load that leaves any field at its default is therefore caught.
Settings ChangedSettings() {
  Settings settings;
  settings.resolution = {1920, 1080};
  settings.fullscreen = false;
  settings.displayIdx = 1;
  settings.vsync = false;
  settings.scanlineAlpha = 0.5f;
  settings.keyboardMap[5] = 25;  // B on the Z key
  settings.gamepadMap[7] = 9;    // Start on Back
  return settings;
}

// Slot 0 has every field set and serialiseData filled with each byte's index. Slot 1 stays
// default, and slot 2 differs only in gameType, so slots swapped or merged on load change the
// bytes.
std::vector<SaveSlot> ThreeSlots() {
  std::vector<SaveSlot> slots(3, SaveSlot::MakeDefault());
  slots[0].password = 0x01020304;
  slots[0].levelIdx = 7;
  slots[0].levelAddr = 0x00034200;
  slots[0].firefliesAct = 12;
  slots[0].firefliesGame = 345;
  slots[0].saveVersion = 2;
  for (size_t i = 0; i < slots[0].serialiseData.size(); ++i) slots[0].serialiseData[i] = static_cast<uint8_t>(i);
  slots[2].gameType = 5;
  return slots;
}

TEST(Settings, DefaultsAreTheDocumentedOnes) {
  const Settings settings;
  EXPECT_EQ(settings.resolution.width, 800);
  EXPECT_EQ(settings.resolution.height, 600);
  EXPECT_TRUE(settings.fullscreen);
  EXPECT_EQ(settings.displayIdx, 0);
  EXPECT_TRUE(settings.vsync);
  EXPECT_FLOAT_EQ(settings.scanlineAlpha, 0.15f);
  EXPECT_EQ(settings.keyboardMap, (Settings::ButtonMap{61, 60, 59, 58, 0, 18, 3, 48}));
  EXPECT_EQ(settings.gamepadMap, (Settings::ButtonMap{0, 1, 2, 3, 6, 4, 5, 8}));
}

using SettingsFileTest = SaveFolderTest;

// Saving and loading both the defaults and the changed settings shows that the layout does not
// depend on the values.
TEST_F(SettingsFileTest, SavedFilesHoldTheDocumentedBytesAndLoadBack) {
  for (const Settings& settings : {Settings(), ChangedSettings()}) {
    store_.SaveSettings(settings);  // the first save creates the missing folders
    const std::vector<uint8_t> bytes = ReadFileBytes(SettingsPath());
    ASSERT_EQ(bytes.size(), 402u);
    EXPECT_EQ(bytes, SettingsFile(settings).Data());
    Settings loaded;
    // 99 matches neither saved value (0 or 1), so a load that skipped displayIdx would leave 99
    // and fail.
    loaded.displayIdx = 99;
    ASSERT_TRUE(store_.LoadSettings(loaded));
    ExpectSameSettings(loaded, settings);
  }
  // After two saves, nothing else, such as a temporary file, is left in the listed folder.
  EXPECT_EQ(Entries(), std::vector<std::string>{"settings.dat"});
  EXPECT_TRUE(store_.TakeNotices().empty());
}

TEST_F(SettingsFileTest, SaveCreatesEveryMissingFolderOfTheDataDirectory) {
  // None of these folders exists yet; the file lands in the farrowdell folder under the new data
  // home.
  setenv("XDG_DATA_HOME", (folder_ / "new/data/home").c_str(), 1);
  store_.SaveSettings(Settings());
  EXPECT_EQ(fs::file_size(folder_ / "new/data/home/farrowdell/settings.dat"), 402u);
}

// Without a file, LoadSettings returns false, leaves every field as given, and makes no folder.
TEST_F(SettingsFileTest, MissingFileLeavesTheRecordAndCreatesNothing) {
  Settings settings = ChangedSettings();
  EXPECT_FALSE(store_.LoadSettings(settings));
  ExpectSameSettings(settings, ChangedSettings());
  EXPECT_FALSE(fs::exists(folder_ / "farrowdell"));
}

TEST_F(SettingsFileTest, PartialReorderedOrDamagedFilesKeepTheFieldsTheyDoNotHold) {
  Settings vsyncOff;
  vsyncOff.vsync = false;
  Settings reordered = ChangedSettings();
  Settings keyboardDefault = ChangedSettings();
  keyboardDefault.keyboardMap = Settings::kDefaultKeyboardMap;
  // Each map entry the store refuses is reset to the default at its own index; the rest of the map
  // is kept.
  Settings repaired = ChangedSettings();
  repaired.keyboardMap[1] = Settings::kDefaultKeyboardMap[1];
  repaired.keyboardMap[6] = Settings::kDefaultKeyboardMap[6];
  repaired.gamepadMap[2] = Settings::kDefaultGamepadMap[2];

  const Settings changed = ChangedSettings();
  // Fixes every scalar at ChangedSettings' values, so that only the two maps vary between the
  // cases that use it.
  auto settingsWith = [&](Bytes keyboardMap, Bytes gamepadMap) {
    return Bytes().Block("settings", Bytes()
                                         .Block("resolution", Bytes().Value(1920).Value(1080))
                                         .Block("fullscreen", Bytes().Value<uint8_t>(0))
                                         .Block("displayIdx", Bytes().Value(1))
                                         .Block("vsync", Bytes().Value<uint8_t>(0))
                                         .Block("scanlineAlpha", Bytes().Value(0.5f))
                                         .Block("keyboardMap", keyboardMap)
                                         .Block("gamepadMap", gamepadMap));
  };
  // 62 and -1 in the keyboard map and 14 in the gamepad map are entries the store replaces, as the
  // "repaired" case expects.
  Settings::ButtonMap badKeys = changed.keyboardMap;
  badKeys[1] = 62;
  badKeys[6] = -1;
  Settings::ButtonMap badButtons = changed.gamepadMap;
  badButtons[2] = 14;
  // sevenKeys declares 7 entries but holds 8 objects, and uncountedKeys has no count at all.
  // Either way the whole keyboard map falls back to its defaults while the gamepad map is kept.
  Bytes sevenKeys = Bytes().Block("count", Bytes().Value<uint32_t>(7));
  Bytes uncountedKeys;
  for (int i = 0; i < 8; ++i) {
    sevenKeys.Block("object", Bytes().Value(i + 20));
    uncountedKeys.Block("object", Bytes().Value(i + 20));
  }

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    Settings expected;
  };
  // An empty file or only an unknown top-level block still loads as success, giving the defaults.
  // Unknown blocks inside "settings" are skipped, and field order does not matter.
  const Case cases[] = {
      {"empty file", {}, Settings()},
      {"only vsync", Bytes().Block("settings", Bytes().Block("vsync", Bytes().Value<uint8_t>(0))), vsyncOff},
      {"another top-level block", Bytes().Block("other", Bytes().Block("vsync", Bytes().Value<uint8_t>(0))),
       Settings()},
      {"fields in another order among unknown blocks",
       Bytes().Block("settings", Bytes()
                                     .Block("gamepadMap", MapBytes(changed.gamepadMap))
                                     .Block("future", Bytes().Value(7))
                                     .Block("scanlineAlpha", Bytes().Value(0.5f))
                                     .Block("vsync", Bytes().Value<uint8_t>(0))
                                     .Block("keyboardMap", MapBytes(changed.keyboardMap))
                                     .Block("displayIdx", Bytes().Value(1))
                                     .Block("fullscreen", Bytes().Value<uint8_t>(0))
                                     .Block("resolution", Bytes().Value(1920).Value(1080))
                                     .Block("more", Bytes())),
       reordered},
      {"a map with seven entries", settingsWith(sevenKeys, MapBytes(changed.gamepadMap)), keyboardDefault},
      {"a map without its count", settingsWith(uncountedKeys, MapBytes(changed.gamepadMap)), keyboardDefault},
      {"map entries naming no key or button", settingsWith(MapBytes(badKeys), MapBytes(badButtons)), repaired},
  };
  // Each case starts from a default Settings, so an expected default shows that nothing was taken
  // from the file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(folder_ / "farrowdell");
    WriteFileBytes(SettingsPath(), c.bytes);
    Settings loaded;
    ASSERT_TRUE(store_.LoadSettings(loaded));
    ExpectSameSettings(loaded, c.expected);
    // The next save writes a whole, good file again.
    store_.SaveSettings(loaded);
    EXPECT_EQ(ReadFileBytes(SettingsPath()), SettingsFile(c.expected).Data());
  }
}

// A damaged file gives the defaults for what is not whole or not usable and the rest as stored;
// the player is told which settings were reset, and the file is kept aside as it was.
TEST_F(SettingsFileTest, DamagedFilesGiveDefaultsWhereTheyAreNotWholeAndAreKeptAside) {
  // Unlike the previous test, these files are damaged in a way that is reported and makes the
  // store keep the original aside.
  const Settings changed = ChangedSettings();
  const std::vector<uint8_t> whole = SettingsFile(changed);
  // At 150 bytes the file stops two entries into the keyboard map. The cut keyboard map and the
  // absent gamepad map both fall back to defaults.
  Settings keyboardAndGamepadDefault = changed;
  keyboardAndGamepadDefault.keyboardMap = Settings::kDefaultKeyboardMap;
  keyboardAndGamepadDefault.gamepadMap = Settings::kDefaultGamepadMap;
  // Builds an otherwise whole file that carries a given window size.
  const auto withResolution = [&](int32_t width, int32_t height) {
    Settings settings = changed;
    settings.resolution = {width, height};
    return SettingsFile(settings).Data();
  };
  Settings windowDefault = changed;
  windowDefault.resolution = Settings().resolution;
  Settings alphaDefault = changed;
  alphaDefault.scanlineAlpha = Settings().scanlineAlpha;
  Settings nanAlpha = changed;
  nanAlpha.scanlineAlpha = std::numeric_limits<float>::quiet_NaN();
  // Same length as a good file. A fixed-seed linear congruential generator fills it, taking bits
  // 16 to 23 of each state, so the bytes are the same on every run.
  std::vector<uint8_t> random(402);
  uint32_t seed = 12345;
  for (uint8_t& byte : random) byte = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    Settings expected;
    std::string said;
  };
  // Each case expects one reset field or group and a fragment of the notice that names it. Window
  // sizes of 0 x 0, negative, or 32767 x 32767 reset only the resolution, and a NaN strength
  // resets only scanlineAlpha.
  const Case cases[] = {
      // Cut inside the keyboard map, after two of its entries.
      {"cut short to 150 bytes", {whole.begin(), whole.begin() + 150}, keyboardAndGamepadDefault,
       "is damaged: the game uses the defaults for the keyboard controls and for any setting the file lacks."},
      {"402 random bytes", random, Settings(), "holds no settings that could be read; the game uses its default "
                                               "settings."},
      {"a window of 0 x 0", withResolution(0, 0), windowDefault, "the defaults for the window size and for"},
      {"a negative window", withResolution(-640, 480), windowDefault, "the defaults for the window size and for"},
      {"a window of 32767 x 32767", withResolution(32767, 32767), windowDefault, "the defaults for the window size"},
      {"a scanline strength of NaN", SettingsFile(nanAlpha), alphaDefault, "the defaults for the scanline strength"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder and a fresh store per case make the kept-aside file and the single notice
    // belong to this case alone.
    fs::remove_all(SaveFolder());
    fs::create_directories(SaveFolder());
    WriteFileBytes(SettingsPath(), c.bytes);
    SettingsStore store(&fileSystem_);
    Settings loaded;
    ASSERT_TRUE(store.LoadSettings(loaded));
    ExpectSameSettings(loaded, c.expected);
    // The save succeeds and writes a whole file. The damaged one must then survive, byte for byte,
    // under a name starting "settings.dat.damaged-".
    ASSERT_TRUE(store.SaveSettings(loaded));
    EXPECT_EQ(ReadFileBytes(SettingsPath()), SettingsFile(c.expected).Data());
    // Yields the one entry with this prefix; an empty name fails the case.
    const std::string kept = OnlyEntry("settings.dat.damaged-");
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(ReadFileBytes(SaveFolder() + "/" + kept), c.bytes);
    // One notice names the settings path first, then what was reset, then where the original was
    // kept.
    const std::vector<std::string> notices = store.TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].find("The settings file " + SettingsPath() + " "), 0u) << notices[0];
    EXPECT_NE(notices[0].find(c.said), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find("kept as " + SaveFolder() + "/" + kept), std::string::npos) << notices[0];
  }
}

using SaveDataFileTest = SaveFolderTest;

// 3145 bytes for three slots. Reloading and writing the slots out again must give the same bytes,
// so every slot field survives the round trip.
TEST_F(SaveDataFileTest, ThreeSlotsHoldTheDocumentedBytesAndLoadBack) {
  const std::vector<SaveSlot> slots = ThreeSlots();
  store_.SaveSaveData(slots);
  const std::vector<uint8_t> bytes = ReadFileBytes(SaveDataPath());
  ASSERT_EQ(bytes.size(), 3145u);
  EXPECT_EQ(bytes, SaveDataFile(slots).Data());

  std::vector<SaveSlot> loaded;
  ASSERT_TRUE(store_.LoadSaveData(loaded));
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_EQ(SaveDataFile(loaded).Data(), bytes);
}

// A count of zero loads as success and empties a vector that held two slots. Five slots also load
// and save back unchanged, so the store does not fix the count at three.
TEST_F(SaveDataFileTest, CountZeroGivesNoSlotsAndFiveSlotsStayFive) {
  fs::create_directories(folder_ / "farrowdell");
  WriteFileBytes(SaveDataPath(), SaveDataFile({}));
  std::vector<SaveSlot> slots(2);
  EXPECT_TRUE(store_.LoadSaveData(slots));
  EXPECT_TRUE(slots.empty());

  std::vector<SaveSlot> five = ThreeSlots();
  five.push_back(five[0]);
  five.push_back(SaveSlot::MakeDefault());
  five[4].password = 55;
  WriteFileBytes(SaveDataPath(), SaveDataFile(five));
  ASSERT_TRUE(store_.LoadSaveData(slots));
  ASSERT_EQ(slots.size(), 5u);
  store_.SaveSaveData(slots);
  EXPECT_EQ(ReadFileBytes(SaveDataPath()), SaveDataFile(five).Data());
}

// A plain file named as the data home makes creating farrowdell under it fail with "Not a
// directory".
TEST_F(SaveDataFileTest, ASaveThatCannotBeWrittenIsSaidAndReported) {
  // The data directory is a file: the save folder cannot be created.
  WriteFileBytes(folder_ / "blocked", {1});
  setenv("XDG_DATA_HOME", (folder_ / "blocked").c_str(), 1);
  EXPECT_FALSE(store_.SaveSaveData(ThreeSlots()));
  EXPECT_FALSE(store_.SaveSettings(Settings()));
  // A second save-data failure adds no notice, so the two notices are one per kind.
  EXPECT_FALSE(store_.SaveSaveData(ThreeSlots()));
  EXPECT_TRUE(store_.HasFailedSave());
  const std::vector<std::string> notices = store_.TakeNotices();
  ASSERT_EQ(notices.size(), 2u);  // once per kind of failure
  EXPECT_EQ(notices[0], "Could not save the game to " + folder_ / "blocked/farrowdell/savedata.dat" +
                            ": the save folder could not be made (Not a directory). The game goes on; its next "
                            "save tries again.");
  EXPECT_EQ(notices[1], "Could not save the settings to " + folder_ / "blocked/farrowdell/settings.dat" +
                            ": the save folder could not be made (Not a directory).");
  std::vector<SaveSlot> slots;
  // Loading also fails, and the blocking file is left as it was.
  EXPECT_FALSE(store_.LoadSaveData(slots));
  EXPECT_EQ(ReadFileBytes(folder_ / "blocked"), std::vector<uint8_t>{1});
}

// Kinds that cannot be made here are skipped. The entry's type is recorded before any load so the
// test can check that neither the load nor the move aside replaces the entry with a different kind
// of file.
TEST_F(SettingsFileTest, UnreadableSettingsAreKeptAsideBeforeTheNextSave) {
  for (const Unusable& kind : kUnusable) {
    if (!CanMake(kind)) continue;
    SCOPED_TRACE(kind.name);
    fs::remove_all(SaveFolder());
    fs::create_directories(SaveFolder());
    kind.make(SettingsPath());
    const fs::file_type type = fs::symlink_status(SettingsPath()).type();

    SettingsStore store(&fileSystem_);
    Settings settings = ChangedSettings();
    // The failed load keeps the caller's settings and leaves the unreadable entry in place.
    EXPECT_FALSE(store.LoadSettings(settings));
    ExpectSameSettings(settings, ChangedSettings());
    const std::vector<std::string> notices = store.TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].find("Could not read the settings file " + SettingsPath() + ": " + kind.reason), 0u)
        << notices[0];
    EXPECT_EQ(fs::symlink_status(SettingsPath()).type(), type);

    // The save moves the entry aside before writing. The notice, taken before the save, already
    // names the kept-aside name, and the folder holds only the new file and the kept entry.
    EXPECT_TRUE(store.SaveSettings(Settings()));
    EXPECT_EQ(ReadFileBytes(SettingsPath()), SettingsFile(Settings()).Data());
    const std::string kept = OnlyEntry("settings.dat.unreadable-");
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(fs::symlink_status(SaveFolder() + "/" + kept).type(), type);
    EXPECT_NE(notices[0].find(kept), std::string::npos);
    EXPECT_EQ(Entries().size(), 2u);
  }
}

// A save cut short mid-write, by the process dying or by the disk refusing more bytes, leaves
// the previous file as it was; a later save completes normally.
TEST_F(SettingsFileTest, AnInterruptedSaveKeepsThePreviousFile) {
  // The first pass runs in a child process and is killed by SIGXFSZ at the 100-byte limit. The
  // second ignores that signal, so the write fails instead. Either way settings.dat must still
  // hold the earlier bytes.
  const Settings previous = ChangedSettings();
  store_.SaveSettings(previous);
  const std::vector<uint8_t> previousBytes = ReadFileBytes(SettingsPath());

  for (const bool dies : {true, false}) {
    SCOPED_TRACE(dies ? "the process dies" : "the write is refused");
    const auto result = test_support::RunInChild([&] {
      // Files may grow to 100 bytes: past that the process is killed, or the write fails.
      const rlimit limit{100, 100};
      setrlimit(RLIMIT_FSIZE, &limit);
      if (!dies) signal(SIGXFSZ, SIG_IGN);
      store_.SaveSettings(Settings());
    });
    // True only for the pass where the child is killed by SIGXFSZ.
    EXPECT_EQ(WIFSIGNALED(result.status) && WTERMSIG(result.status) == SIGXFSZ, dies);
    EXPECT_EQ(ReadFileBytes(SettingsPath()), previousBytes);
    Settings loaded;
    ASSERT_TRUE(store_.LoadSettings(loaded));
    ExpectSameSettings(loaded, previous);
  }

  store_.SaveSettings(Settings());
  EXPECT_EQ(ReadFileBytes(SettingsPath()), SettingsFile(Settings()).Data());
  // Only the killed process leaves its temporary file behind; it stands in no one's way.
  EXPECT_EQ(Entries().size(), 2u);
}

// One store at a time holds the save folder; another one writes nothing while it is held, and
// leaves alone what a save of the holder has under way. The holder removes the temporary files
// of saves cut short before it took the folder.
TEST_F(SettingsFileTest, OneStoreHoldsTheSaveFolderAndAnotherWritesNothing) {
  // This temporary file exists before any store takes the folder, so the holder removes it on
  // taking.
  fs::create_directories(SaveFolder());
  const std::string leftover = SaveFolder() + "/savedata.dat.tmp-Ab12Z9";
  WriteFileBytes(leftover, {1});
  WriteFileBytes(SettingsPath(), SettingsFile(ChangedSettings()));
  auto holder = std::make_unique<SettingsStore>(&fileSystem_);
  ASSERT_EQ(holder->TakeSaveFolder(), SettingsStore::FolderTaken::Held);
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(holder->TakeNotices().empty());

  // Written after the holder took the folder, this stands for a holder's save in progress, which
  // the second store must not remove.
  const std::string underWay = SaveFolder() + "/settings.dat.tmp-Cd34Y8";
  WriteFileBytes(underWay, {2});
  SettingsStore second(&fileSystem_);
  // InUse makes the second store read-only. It still loads, and it reports damaged save data, but
  // it keeps no file aside, writes nothing, and does not count its refused saves as failures.
  EXPECT_EQ(second.TakeSaveFolder(), SettingsStore::FolderTaken::InUse);
  EXPECT_TRUE(second.IsReadOnly());
  EXPECT_TRUE(fs::exists(underWay));
  Settings loaded;
  ASSERT_TRUE(second.LoadSettings(loaded));
  ExpectSameSettings(loaded, ChangedSettings());
  // A damaged file is said, but left where it is for the holder.
  const std::vector<uint8_t> damaged(300, 0xA5);
  WriteFileBytes(SaveDataPath(), damaged);
  std::vector<SaveSlot> slots;
  EXPECT_TRUE(second.LoadSaveData(slots));
  EXPECT_FALSE(second.SaveSettings(Settings()));
  EXPECT_FALSE(second.SaveSaveData({SaveSlot::MakeDefault()}));
  EXPECT_FALSE(second.HasFailedSave());
  // Exactly two notices, in this order: the read-only warning, then the damaged save file.
  EXPECT_EQ(second.TakeNotices(),
            (std::vector<std::string>{
                "Another Farrowdell is running with the save folder " + SaveFolder() +
                    ". This one does not save: neither its settings nor the game's progress are written while it runs.",
                "The save file " + SaveDataPath() +
                    " holds no save slot that could be read; the game starts from new save slots."}));
  EXPECT_EQ(ReadFileBytes(SettingsPath()), SettingsFile(ChangedSettings()).Data());
  EXPECT_EQ(ReadFileBytes(SaveDataPath()), damaged);
  // Removes the damaged file so the final listing holds only what the holder and the third store
  // leave.
  fs::remove(SaveDataPath());

  EXPECT_TRUE(holder->SaveSettings(Settings()));
  holder.reset();  // lets the folder go
  SettingsStore third(&fileSystem_);
  // The third store takes the folder and removes the second store's leftover temporary file. The
  // listing then holds only the lock file and settings.dat.
  EXPECT_EQ(third.TakeSaveFolder(), SettingsStore::FolderTaken::Held);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"farrowdell.lock", "settings.dat"}));
}

}  // namespace
