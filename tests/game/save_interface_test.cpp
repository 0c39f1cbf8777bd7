/*
 * Tests SaveInterface, which copies six work-RAM areas of an emulated console into a save slot and
 * back and writes the slots to savedata.dat through SettingsStore. Each test builds a zeroed 256
 * KB cartridge image whose level table lists sixteen level addresses, each level holding its own
 * index, so the level a slot records can be checked against the cartridge. The MemoryWatchList
 * tests show how polling notices value changes at watched addresses and runs the game's save and
 * restore triggers. The remaining tests put unreadable, damaged or unwritable things in
 * savedata.dat's place and check that the store keeps them aside, says so once through its notices
 * and leaves no temporary file behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/memory_watch_list.h"
#include "game/save_interface.h"
#include "game/save_slot.h"
#include "tests/game/save_data_file.h"
#include "tests/game/save_folder.h"
#include "tests/io/test_files.h"
#include "vyr/thread/critical_section.h"

namespace {

namespace fs = std::filesystem;
using save_data_file::SaveDataFile;

// Level i's data lies at 0x030000 + 0x100 * i and holds its own index at offset 0x65; the
// cartridge's level table at 0x034146 lists those addresses.
uint32_t LevelAddress(uint32_t index) { return 0x030000 + 0x100 * index; }

// The work-RAM areas a slot covers, with their lengths.
const std::pair<uint32_t, uint32_t> kSlotAreas[] = {
    {0xFF2A00, 896}, {0xFF29F4, 4}, {0xFF29FC, 2}, {0xFF2E08, 2}, {0xFF2E0C, 2}, {0xFF0FCA, 4}};

// Each test gets a cartridge image with a level table, a console built from it, and a frame lock
// to hand to SaveInterface and to the watch polls.
class SaveInterfaceTest : public SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    // For i = 3 this puts 0x030300 at 0x034152 and the byte 3 at 0x030365.
    image_.assign(0x40000, 0);
    for (uint32_t i = 0; i < 16; ++i) {
      PutImageLong(0x034146 + 4 * i, LevelAddress(i));
      image_[LevelAddress(i) + 0x65] = static_cast<uint8_t>(i);
    }
    // The console is built only after the image is filled, so it starts from the finished
    // cartridge.
    console_ = consoleCreate(image_.data(), static_cast<uint32_t>(image_.size()));
  }

  void PutImageLong(uint32_t offset, uint32_t value) {
    // Big-endian: 0x030300 becomes the bytes 00 03 03 00, since each shift keeps only its own byte
    // after the cast.
    for (int i = 0; i < 4; ++i) image_[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
  }
  // Only the low 16 bits select the work-RAM byte, so 0xFF2A00 is index 0x2A00.
  uint8_t& Ram(uint32_t address) { return console_->bus.workRam[address & 0xFFFF]; }
  uint32_t RamLong(uint32_t address) {
    // The first byte is widened to uint32_t before the shift by 24, so a high byte of 0x80 or more
    // does not overflow an int.
    return static_cast<uint32_t>(Ram(address)) << 24 | Ram(address + 1) << 16 | Ram(address + 2) << 8 | Ram(address + 3);
  }
  // Everything a slot covers, in one byte string.
  std::vector<uint8_t> SlotAreas() {
    // The areas are joined in kSlotAreas order: 896 + 4 + 2 + 2 + 2 + 4 = 910 bytes.
    std::vector<uint8_t> bytes;
    for (const auto& [address, length] : kSlotAreas) {
      for (uint32_t i = 0; i < length; ++i) bytes.push_back(Ram(address + i));
    }
    return bytes;
  }
  // A game in progress on the given level.
  void FillGameState(uint32_t level, uint8_t seed) {
    for (const auto& [address, length] : kSlotAreas) {
      // The pattern mixes seed, offset and address, so two different seeds give different bytes
      // throughout; for 0x11 and 0x99 every byte differs by 0x88.
      for (uint32_t i = 0; i < length; ++i) Ram(address + i) = static_cast<uint8_t>(seed + 7 * i + address);
    }
    // Written after the loop, this replaces the pattern at 0xFF0FCA with the level's address,
    // which is where a restore puts the level back.
    m68kWriteLong(*console_, 0xFF0FCA, LevelAddress(level));
  }

  std::vector<SaveSlot> SavedSlots() {
    std::vector<SaveSlot> slots;
    // EXPECT rather than ASSERT, so a failed load still returns whatever slots were read.
    EXPECT_TRUE(store_.LoadSaveData(slots));
    return slots;
  }

  std::vector<uint8_t> image_;
  std::unique_ptr<Console> console_;
  vyr::thread::CriticalSection frameLock_;
};

TEST_F(SaveInterfaceTest, WithoutUsableSaveDataThreeDefaultSlotsAreWrittenAtOnce) {
  // Two starting points: no save file at all, and a file whose saveSlots block holds a count of 0
  // and no slots.
  for (const bool countZero : {false, true}) {
    SCOPED_TRACE(countZero ? "a file without slots" : "no file");
    if (countZero) test_files::WriteFileBytes(SaveDataPath(), test_files::Bytes().Block(
        "saveSlots", test_files::Bytes().Block("count", test_files::Bytes().Value<uint32_t>(0))));
    SaveInterface save(store_, *console_, frameLock_);
    ASSERT_EQ(save.GetSlots().size(), 3u);
    // 3145 bytes is the size of a file of three default slots, so it was written while
    // SaveInterface was being constructed.
    EXPECT_EQ(fs::file_size(SaveDataPath()), 3145u);
    for (const SaveSlot& slot : SavedSlots()) {
      EXPECT_EQ(slot.gameType, 1u);
      EXPECT_EQ(slot.password, 0u);
      EXPECT_EQ(slot.serialiseData, std::vector<uint8_t>(896, 0));
    }
  }
}

TEST_F(SaveInterfaceTest, SaveCopiesWorkRamIntoTheFirstSlotAndKeepsTheOthers) {
  // Five slots, more than the default three, each with its own password so the untouched ones can
  // be told apart afterwards.
  std::vector<SaveSlot> five(5, SaveSlot::MakeDefault());
  for (uint32_t i = 0; i < 5; ++i) five[i].password = 100 + i;
  fs::create_directories(store_.GetSaveDirectory());
  store_.SaveSaveData(five);

  SaveInterface save(store_, *console_, frameLock_);
  ASSERT_EQ(save.GetSlots().size(), 5u);
  FillGameState(5, 0x40);
  // These writes put known values over the pattern: 0xFF29F4 becomes the password, 0xFF29FC the
  // saveVersion, 0xFF2E08 firefliesAct and 0xFF2E0C firefliesGame.
  m68kWriteLong(*console_, 0xFF29F4, 0xDEADBEEF);
  m68kWriteWord(*console_, 0xFF29FC, 0x0102);
  m68kWriteWord(*console_, 0xFF2E08, 0x0A0B);
  m68kWriteWord(*console_, 0xFF2E0C, 0x0C0D);
  save.SaveCurrentSlot();

  const SaveSlot& slot = save.GetCurrentSlot();
  EXPECT_EQ(slot.gameType, 1u);
  EXPECT_EQ(slot.password, 0xDEADBEEFu);
  EXPECT_EQ(slot.levelAddr, LevelAddress(5));
  EXPECT_EQ(slot.levelIdx, 5);  // read from the level's data in the cartridge
  EXPECT_EQ(slot.firefliesAct, 0x0A0B);
  EXPECT_EQ(slot.firefliesGame, 0x0C0D);
  EXPECT_EQ(slot.saveVersion, 0x0102);
  ASSERT_EQ(slot.serialiseData.size(), 896u);
  for (uint32_t i = 0; i < 896; ++i) ASSERT_EQ(slot.serialiseData[i], Ram(0xFF2A00 + i)) << i;

  const std::vector<SaveSlot> saved = SavedSlots();
  ASSERT_EQ(saved.size(), 5u);
  EXPECT_EQ(saved[0].password, 0xDEADBEEFu);
  EXPECT_EQ(saved[0].serialiseData, slot.serialiseData);
  // Only the current slot changed; slots 1 to 4 keep passwords 101 to 104.
  for (uint32_t i = 1; i < 5; ++i) EXPECT_EQ(saved[i].password, 100 + i);
}

TEST_F(SaveInterfaceTest, RestoreGivesBackWhatWasSavedWithTheLevelFromTheCartridgeTable) {
  SaveInterface save(store_, *console_, frameLock_);
  FillGameState(3, 0x11);
  const std::vector<uint8_t> atSave = SlotAreas();
  save.SaveCurrentSlot();
  const std::vector<uint8_t> fileAtSave = test_files::ReadFileBytes(SaveDataPath());

  // Level 9 with seed 0x99 makes every covered byte differ from the saved state, so the restore
  // must rewrite all of them.
  FillGameState(9, 0x99);
  save.GetCurrentSlot().levelAddr = 0x123456;  // not used by a restore
  save.RestoreCurrentSlot();
  EXPECT_EQ(SlotAreas(), atSave);
  EXPECT_EQ(RamLong(0xFF0FCA), 0x030300u);  // the long at 0x034152
  // A restore reads the slot from memory and writes nothing to the file.
  EXPECT_EQ(test_files::ReadFileBytes(SaveDataPath()), fileAtSave);
}

TEST_F(SaveInterfaceTest, RestoreOfAnOddSlotOrOfTheDefaultSlot) {
  SaveInterface save(store_, *console_, frameLock_);
  FillGameState(4, 0x22);
  save.RestoreCurrentSlot();  // nothing saved yet: the default slot
  for (uint32_t i = 0; i < 896; ++i) ASSERT_EQ(Ram(0xFF2A00 + i), 0) << i;
  EXPECT_EQ(RamLong(0xFF29F4), 0u);
  EXPECT_EQ(m68kReadWord(*console_, 0xFF29FC), 0);
  EXPECT_EQ(m68kReadWord(*console_, 0xFF2E08), 0);
  EXPECT_EQ(m68kReadWord(*console_, 0xFF2E0C), 0);
  // The default slot's level index is 0, and the cartridge table gives 0x030000 for it.
  EXPECT_EQ(RamLong(0xFF0FCA), LevelAddress(0));

  FillGameState(4, 0x33);
  const uint8_t blockStart = Ram(0xFF2A00);
  SaveSlot& slot = save.GetCurrentSlot();
  slot.serialiseData.assign(10, 0xEE);  // from elsewhere: not the game's block
  slot.password = 0x01020304;
  slot.levelIdx = 2;
  save.RestoreCurrentSlot();
  // A block of the wrong length leaves the 896-byte area untouched, while the password and the
  // level (2, giving 0x030200) are still restored.
  EXPECT_EQ(Ram(0xFF2A00), blockStart);
  EXPECT_EQ(RamLong(0xFF29F4), 0x01020304u);
  EXPECT_EQ(RamLong(0xFF0FCA), LevelAddress(2));
}

TEST_F(SaveInterfaceTest, WatchesFireOnEveryChangeOncePerPollInRegistrationOrder) {
  MemoryWatchList watches;
  std::vector<std::string> calls;
  auto record = [&](const char* name) {
    return [&calls, name](uint32_t address, int32_t size, uint32_t value) {
      calls.push_back(std::string(name) + " " + std::to_string(address) + "/" + std::to_string(size) + "=" +
                      std::to_string(value));
    };
  };
  // 0xFF2E58 and 0xFF2E59 are the two bytes of one word, so a single word write can change both
  // watches in one poll.
  watches.Add(0xFF2E5A, 2, record("save"));
  watches.Add(0xFF2E58, 1, record("restoreA"));
  watches.Add(0xFF2E59, 1, record("restoreB"));
  watches.Add(0xFF2E40, 4, record("long"));
  watches.Add(0xFF2E44, 3, record("odd size"));

  struct Step {
    uint32_t address;
    uint32_t value;
    int size;
    std::vector<std::string> expected;
  };
  const Step steps[] = {
      {0xFF2E5A, 0, 2, {}},  // unchanged from the starting 0
      {0xFF2E5A, 1, 2, {"save 16723546/2=1"}},
      {0xFF2E5A, 1, 2, {}},  // the same value again
      {0xFF2E5A, 0, 2, {"save 16723546/2=0"}},
      {0xFF2E58, 0x0101, 2, {"restoreA 16723544/1=1", "restoreB 16723545/1=1"}},
      {0xFF2E58, 0x0500, 2, {"restoreA 16723544/1=5", "restoreB 16723545/1=0"}},
      {0xFF2E40, 0x12345678, 4, {"long 16723520/4=305419896"}},
      {0xFF2E44, 0xFFFFFFFF, 4, {}},  // sizes other than 1, 2 and 4 always read 0
  };
  for (const Step& step : steps) {
    // Only word and long writes are made; the odd-size watch is reached through the long written
    // at 0xFF2E44.
    if (step.size == 2) m68kWriteWord(*console_, step.address, static_cast<uint16_t>(step.value));
    if (step.size == 4) m68kWriteLong(*console_, step.address, step.value);
    // Cleared before each poll so each step is judged only on the calls its own write caused.
    calls.clear();
    watches.Poll(*console_, frameLock_);
    EXPECT_EQ(calls, step.expected) << std::hex << step.address << " = " << step.value;
  }
}

TEST_F(SaveInterfaceTest, TheGameSavesAndRestoresThroughItsTriggers) {
  SaveInterface save(store_, *console_, frameLock_);
  MemoryWatchList watches;
  save.AddWatches(watches);
  // Three watches: the save trigger word at 0xFF2E5A and the two restore trigger bytes at 0xFF2E58
  // and 0xFF2E59.
  ASSERT_EQ(watches.GetWatches().size(), 3u);
  EXPECT_EQ(watches.GetWatches()[0].address, 0xFF2E5Au);
  EXPECT_EQ(watches.GetWatches()[0].size, 2);
  EXPECT_EQ(watches.GetWatches()[1].address, 0xFF2E58u);
  EXPECT_EQ(watches.GetWatches()[2].address, 0xFF2E59u);

  FillGameState(6, 0x55);
  const std::vector<uint8_t> atSave = SlotAreas();
  // Changing the trigger word from 0 to 7 makes the next poll save the current slot.
  m68kWriteWord(*console_, 0xFF2E5A, 7);
  watches.Poll(*console_, frameLock_);
  // SavedSlots reads the file back, so this shows the save reached the disk and not only memory.
  EXPECT_EQ(SavedSlots()[0].serialiseData, save.GetCurrentSlot().serialiseData);
  EXPECT_EQ(SavedSlots()[0].levelIdx, 6);

  FillGameState(1, 0x77);
  // The restore trigger byte changes from 0 to 1, so the poll must bring back the level-6 state
  // saved above.
  m68kWriteByte(*console_, 0xFF2E59, 1);
  {
    // The poll may come while the caller already holds the frame lock.
    std::lock_guard lock(frameLock_);
    watches.Poll(*console_, frameLock_);
  }
  EXPECT_EQ(SlotAreas(), atSave);
}

// ---- Files the store could not use: never lost, always said ----

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(SaveInterfaceTest, AnUnreadableSaveFileIsKeptUntilTheGamesNextSaveSetsItAside) {
  // Each kind of unusable thing is tried in turn; the permission case is skipped when running as
  // root.
  for (const Unusable& kind : kUnusable) {
    if (!CanMake(kind)) continue;
    SCOPED_TRACE(kind.name);
    // A fresh save folder for each kind, so the files of one case cannot affect the next.
    fs::remove_all(SaveFolder());
    fs::create_directories(SaveFolder());
    kind.make(SaveDataPath());
    // symlink_status reports the link itself, so a link to nothing is seen as a symlink rather
    // than as missing.
    const fs::file_type type = fs::symlink_status(SaveDataPath()).type();

    SettingsStore store(&fileSystem_);  // notices are said once per store
    SaveInterface save(store, *console_, frameLock_);  // a pipe must not hold this up
    ASSERT_EQ(save.GetSlots().size(), 3u);
    EXPECT_EQ(save.GetSlots()[2].serialiseData, std::vector<uint8_t>(896, 0));
    EXPECT_EQ(fs::symlink_status(SaveDataPath()).type(), type);  // not written at start-up
    const std::vector<std::string> notices = store.TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    // The notice names both the path and the reason the file could not be read.
    EXPECT_TRUE(Contains(notices[0], "Could not read the save file " + SaveDataPath() + ": " + kind.reason))
        << notices[0];

    FillGameState(2, 0x10);
    save.SaveCurrentSlot();
    // After the save, savedata.dat is a regular file and the unusable thing has been renamed to
    // savedata.dat.unreadable-<suffix>, keeping its own type.
    EXPECT_EQ(fs::symlink_status(SaveDataPath()).type(), fs::file_type::regular);
    EXPECT_EQ(SavedSlots()[0].serialiseData, save.GetCurrentSlot().serialiseData);
    const std::string kept = OnlyEntry("savedata.dat.unreadable-");
    ASSERT_FALSE(kept.empty());
    EXPECT_TRUE(Contains(notices[0], kept)) << "the notice names the kept file";
    EXPECT_EQ(fs::symlink_status(SaveFolder() + "/" + kept).type(), type);
    EXPECT_EQ(Entries().size(), 2u);  // nothing else: no temporary file left
    EXPECT_TRUE(store.TakeNotices().empty());
    // The save itself succeeded, so no failed save is recorded.
    EXPECT_FALSE(store.HasFailedSave());
  }
}

TEST_F(SaveInterfaceTest, DamagedSaveDataGivesThreeSlotsAndIsKeptBeforeItIsWrittenAgain) {
  std::vector<SaveSlot> three(3, SaveSlot::MakeDefault());
  for (uint32_t i = 0; i < 3; ++i) three[i].password = 100 + i;
  const std::vector<uint8_t> whole = SaveDataFile(three);
  // Three slots make a 3145-byte file, the size every case ends with.
  ASSERT_EQ(whole.size(), 3145u);
  // Far more slots than the game ever writes: no more than the store's bound is read, and the
  // three the game uses are what the next save writes.
  std::vector<SaveSlot> overfull = three;
  // The 1997 added slots are value-initialised SaveSlot{}, not MakeDefault slots.
  overfull.resize(2000, SaveSlot{});

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t slotsRead;  // the first ones of `three`
    bool damaged;        // said, and kept aside before the next write
    bool writtenAtOnce;
  };
  // One byte short loses the third slot; a cut at byte 600 loses the first, so nothing is read and
  // three defaults are written at once; a wrong count is damage even when the slots are present;
  // an empty file is not damage and is simply replaced.
  const Case cases[] = {
      {"one byte short", std::vector<uint8_t>(whole.begin(), whole.end() - 1), 2, true, false},
      {"cut inside the first slot", std::vector<uint8_t>(whole.begin(), whole.begin() + 600), 0, true, true},
      {"a count of 1 over three slots", SaveDataFile(three, 1), 1, true, false},
      {"a count of 1000", SaveDataFile(three, 1000), 3, true, false},
      {"a count of 0xFFFFFFFF", SaveDataFile(three, 0xFFFFFFFF), 3, true, false},
      {"2000 slots", SaveDataFile(overfull), 3, true, false},
      {"a count of 0", SaveDataFile({}), 0, true, true},
      {"bytes that are no archive", std::vector<uint8_t>(300, 0xA5), 0, true, true},
      {"one whole slot", SaveDataFile({three[0]}), 1, false, false},
      {"an empty file", {}, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(SaveFolder());
    fs::create_directories(SaveFolder());
    test_files::WriteFileBytes(SaveDataPath(), c.bytes);

    SettingsStore store(&fileSystem_);  // notices are said once per store
    SaveInterface save(store, *console_, frameLock_);
    ASSERT_EQ(save.GetSlots().size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
      // Slots that were not read are defaults, whose password is 0.
      EXPECT_EQ(save.GetSlots()[i].password, i < c.slotsRead ? 100 + i : 0) << i;
      // Every slot ends up with an 896-byte block, read or default.
      EXPECT_EQ(save.GetSlots()[i].serialiseData.size(), 896u) << i;
    }
    const std::vector<std::string> notices = store.TakeNotices();
    ASSERT_EQ(notices.size(), c.damaged ? 1u : 0u);
    // Only the 2000-slot file is over 100000 bytes, and only its notice mentions the bound of 16
    // slots.
    EXPECT_EQ(c.bytes.size() > 100000, Contains(notices.empty() ? "" : notices[0], "holds more than 16 save slots"));
    // Unless three defaults were written at start-up, the file stays as it was until the game's
    // own save replaces it.
    if (!c.writtenAtOnce) {
      EXPECT_EQ(test_files::ReadFileBytes(SaveDataPath()), c.bytes);
      save.SaveCurrentSlot();
    }
    EXPECT_EQ(fs::file_size(SaveDataPath()), 3145u);
    const std::string kept = OnlyEntry("savedata.dat.damaged-");
    EXPECT_EQ(!kept.empty(), c.damaged);
    if (!kept.empty()) {
      EXPECT_EQ(test_files::ReadFileBytes(SaveFolder() + "/" + kept), c.bytes);
      EXPECT_TRUE(Contains(notices[0], kept)) << notices[0];
    }
    // savedata.dat alone, plus the kept copy when the file was damaged.
    EXPECT_EQ(Entries().size(), c.damaged ? 2u : 1u);
  }
}

TEST_F(SaveInterfaceTest, ASaveThatCannotBeWrittenIsSaidOnceAndTheSlotStaysInMemory) {
  SaveInterface save(store_, *console_, frameLock_);
  fs::remove(SaveDataPath());
  fs::create_directory(SaveDataPath());  // appears after the load: nothing to keep aside

  FillGameState(3, 0x20);
  // Both saves fail, yet only one notice is given, and the slot in memory still follows the game
  // to level 4.
  save.SaveCurrentSlot();
  FillGameState(4, 0x30);
  save.SaveCurrentSlot();
  EXPECT_EQ(save.GetCurrentSlot().levelIdx, 4);
  EXPECT_TRUE(store_.HasFailedSave());
  const std::vector<std::string> notices = store_.TakeNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_TRUE(Contains(notices[0], "Could not save the game to " + SaveDataPath() + ": Is a directory")) << notices[0];
  EXPECT_TRUE(fs::is_directory(SaveDataPath()));
  // A failed save leaves neither a temporary file nor a kept-aside copy.
  EXPECT_EQ(Entries(), std::vector<std::string>{"savedata.dat"});

  // Once the way is clear the next save goes through; leftovers of earlier attempts, of any
  // kind, are no obstacle.
  fs::remove(SaveDataPath());
  // A folder named .tmp and a file with a random-looking suffix are left as earlier attempts might
  // leave them.
  fs::create_directory(SaveDataPath() + ".tmp");
  test_files::WriteFileBytes(SaveDataPath() + ".tmp-AbCdEf", {1});
  save.SaveCurrentSlot();
  EXPECT_EQ(SavedSlots()[0].levelIdx, 4);
  // The save writes around the leftovers and does not remove them.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"savedata.dat", "savedata.dat.tmp", "savedata.dat.tmp-AbCdEf"}));
  EXPECT_TRUE(store_.TakeNotices().empty());
}

TEST_F(SaveInterfaceTest, SavesWriteNothingThroughPlantedLinksAndFollowALinkedSaveFile) {
  SaveInterface save(store_, *console_, frameLock_);
  const std::string outside = folder_ / "outside.txt";
  test_files::WriteFileBytes(outside, {'k', 'e', 'e', 'p'});
  // A link planted where a temporary file might go; the save must not write through it to
  // outside.txt.
  fs::create_symlink(outside, SaveDataPath() + ".tmp");
  save.SaveCurrentSlot();
  EXPECT_EQ(test_files::ReadFileBytes(outside), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
  EXPECT_EQ(fs::file_size(SaveDataPath()), 3145u);

  // A save file that is a link into another folder (one that is synchronised, say) stays a link
  // to a file there, which keeps its permission bits.
  const std::string synced = folder_ / "synced";
  fs::create_directory(synced);
  // The real file moves to another folder and savedata.dat becomes a relative link to it, with
  // mode 0640 set.
  fs::rename(SaveDataPath(), synced + "/savedata.dat");
  fs::permissions(synced + "/savedata.dat", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("../synced/savedata.dat", SaveDataPath());
  FillGameState(5, 0x44);
  save.SaveCurrentSlot();
  EXPECT_TRUE(fs::is_symlink(SaveDataPath()));
  EXPECT_EQ(fs::read_symlink(SaveDataPath()), "../synced/savedata.dat");
  EXPECT_EQ(SavedSlots()[0].levelIdx, 5);
  // The linked file keeps its 0640 permission bits after being rewritten.
  EXPECT_EQ(fs::status(synced + "/savedata.dat").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Only savedata.dat is in the linked folder, so no temporary file was left there.
  EXPECT_EQ(std::distance(fs::directory_iterator(synced), fs::directory_iterator()), 1);
  // The save folder holds the link and the planted .tmp link, and nothing else.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"savedata.dat", "savedata.dat.tmp"}));
}

}  // namespace
