// Saved states as bytes: what goes in comes out, and every kind of bad state is refused with a
// reason, leaving the console and the host's watches as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cartridge/cartridge_image.h"
#include "console/snapshot.h"
#include "game/state_file.h"
#include "game/state_slots.h"
#include "tests/io/test_files.h"
#include "tests/value/played_console.h"

namespace {

using value_test::PlayedConsole;

// Three watches at fixed addresses, one two bytes wide and two one byte wide; the callbacks do
// nothing because these tests only look at the values polled, captured and put back.
MemoryWatchList SaveTriggers() {
  MemoryWatchList watches;
  const auto ignore = [](uint32_t, int32_t, uint32_t) {};
  watches.Add(0xFF2E5A, 2, ignore);
  watches.Add(0xFF2E58, 1, ignore);
  watches.Add(0xFF2E59, 1, ignore);
  return watches;
}

// The trailing fingerprint made right again after a change, as a careful forger would.
void Refingerprint(std::vector<uint8_t>& bytes) {
  // The last 8 bytes are the fingerprint of everything before them, stored low byte first; for a
  // 1000-byte buffer the hash covers bytes 0 to 991 and fills 992 to 999. The buffer must hold at
  // least 8 bytes.
  const uint64_t fingerprint = consoleHashImage(bytes.data(), static_cast<uint32_t>(bytes.size() - 8));
  for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + i] = static_cast<uint8_t>(fingerprint >> (8 * i));
}

class SavedStates : public testing::Test {
 protected:
  void SetUp() override {
    played_.PlayFrames(600);  // mid-level
    // Polling before the capture gives each watch a last value, which the state then carries.
    watches_.Poll(played_.Get(), lock_);
    // The saved-at value 1234567890 is what decoding must give back as savedAt.
    stateCapture(played_.Get(), watches_, 1234567890, state_);
    stateEncode(state_, bytes_);
  }

  PlayedConsole played_{"level1"};
  vyr::thread::CriticalSection lock_;
  MemoryWatchList watches_ = SaveTriggers();
  SavedState state_;
  std::vector<uint8_t> bytes_;
};

TEST_F(SavedStates, CarryTheMomentThePictureAndTheWatches) {
  EXPECT_EQ(state_.scene, kSceneLevel);
  EXPECT_EQ(state_.level, 0);
  EXPECT_EQ(state_.pictureWidth, 160u);
  EXPECT_EQ(state_.pictureLines, 112u);
  ASSERT_EQ(state_.watches.size(), 3u);
  EXPECT_EQ(state_.watches[0].address, 0xFF2E5Au);

  SavedState read;
  std::string error;
  ASSERT_TRUE(stateDecode(bytes_.data(), bytes_.size(), read, error)) << error;
  EXPECT_EQ(read.savedAt, 1234567890u);
  EXPECT_EQ(read.picture, state_.picture);
  EXPECT_EQ(read.snapshot, state_.snapshot);
  std::vector<uint8_t> again;
  // Encoding the decoded state must give the same bytes, so a state has only one encoding.
  stateEncode(read, again);
  EXPECT_EQ(again, bytes_);
}

// A loaded state gives the watches the values the host had seen, without running a callback: a
// state loaded never asks for a save the game did not ask for.
TEST_F(SavedStates, LoadPutsTheConsoleAndTheWatchesBack) {
  // A second console on the same script but not yet played, so applying the state has to replace
  // all of it.
  PlayedConsole other{"level1"};
  int callbacks = 0;
  MemoryWatchList watches;
  for (const SavedState::Watch& watch : state_.watches) {
    watches.Add(watch.address, watch.size, [&](uint32_t, int32_t, uint32_t) { ++callbacks; });
  }
  std::string error;
  ASSERT_TRUE(stateApply(state_, other.Get(), watches, error)) << error;
  EXPECT_EQ(other.Snapshot(), state_.snapshot);
  for (size_t i = 0; i < watches.GetWatches().size(); ++i) {
    EXPECT_EQ(watches.GetWatches()[i].lastValue, state_.watches[i].value);
  }
  // The watches already hold the state's values, so this poll finds nothing changed and no
  // callback runs.
  watches.Poll(other.Get(), lock_);
  EXPECT_EQ(callbacks, 0);
}

TEST_F(SavedStates, BadBytesAreRefusedWithAReason) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "not a saved state"});
  cases.push_back({"a snapshot, not a state", state_.snapshot, "not a saved state"});
  cases.push_back({"cut short", {bytes_.begin(), bytes_.begin() + bytes_.size() / 2}, "damaged"});
  // The reason depends on where the bytes stop: 14 bytes gives "cut short", while half the state
  // gives "damaged".
  cases.push_back({"header only", {bytes_.begin(), bytes_.begin() + 14}, "cut short"});
  std::vector<uint8_t> flipped = bytes_;
  flipped[flipped.size() / 2] ^= 0x20;
  cases.push_back({"a byte changed", flipped, "do not match their fingerprint"});
  std::vector<uint8_t> longer = bytes_;
  // A zero goes in just before the fingerprint, and the fingerprint is redone, so only the length
  // check is left to refuse it.
  longer.insert(longer.end() - 8, 0);
  Refingerprint(longer);
  cases.push_back({"a byte too many", longer, "bytes after its end"});
  std::vector<uint8_t> format = bytes_;
  // With the fingerprint redone, only the format check is left to refuse this.
  format[8] = 2;
  Refingerprint(format);
  cases.push_back({"another format", format, "format 2, this program reads format 1"});
  std::vector<uint8_t> huge = bytes_;
  // The offset is 8 + 4 + 8 + 2 = 22; with the fingerprint redone, only the size check is left to
  // refuse the value 0xFF.
  huge[8 + 4 + 8 + 2] = 0xFF;  // the picture's width
  Refingerprint(huge);
  cases.push_back({"a picture larger than any", huge, "bad value of the picture's size"});
  for (const Case& bad : cases) {
    // The state read into starts as a copy of state_, so any change a failed decode made would
    // show against state_.snapshot.
    SavedState read = state_;
    std::string error;
    EXPECT_FALSE(stateDecode(bad.bytes.data(), bad.bytes.size(), read, error)) << bad.name;
    EXPECT_NE(error.find(bad.reason), std::string::npos) << bad.name << ": " << error;
    EXPECT_EQ(read.snapshot, state_.snapshot) << bad.name << ": the state read into is left as it was";
  }
}

TEST_F(SavedStates, ForeignStatesLeaveTheConsoleAndTheWatchesAsTheyWere) {
  std::vector<uint8_t> image(cartridgeImage, cartridgeImage + kCartridgeImageSize);
  // Flipping one bit of the image gives a console of another cartridge, and its snapshot goes into
  // a state that is otherwise the good one.
  image[0x1000] ^= 1;
  const std::unique_ptr<Console> otherCartridge = consoleCreate(image.data(), static_cast<uint32_t>(image.size()));
  SavedState foreign = state_;
  consoleSave(*otherCartridge, foreign.snapshot);
  SavedState otherConsoleFormat = state_;
  otherConsoleFormat.snapshot[8] = static_cast<uint8_t>(kSnapshotFormat + 1);
  SavedState otherWatches = state_;
  // Dropping the last watch leaves two against the target's three.
  otherWatches.watches.pop_back();
  struct Case {
    const char* name;
    const SavedState& state;
    const char* reason;
  } cases[] = {
      {"another cartridge", foreign, "snapshot of another cartridge"},
      {"another console format", otherConsoleFormat, "snapshot of format 2"},
      {"other watches", otherWatches, "watches other locations"},
  };
  // Another script and frame than the state's, so a partial apply would change the snapshot taken
  // before.
  PlayedConsole target{"level2"};
  target.PlayFrames(100);
  MemoryWatchList watches = SaveTriggers();
  // Polled first so each watch has a real last value to compare after every refusal.
  watches.Poll(target.Get(), lock_);
  const std::vector<uint8_t> before = target.Snapshot();
  std::vector<uint32_t> seen;
  for (const auto& watch : watches.GetWatches()) seen.push_back(watch.lastValue);
  for (const Case& bad : cases) {
    std::string error;
    EXPECT_FALSE(stateApply(bad.state, target.Get(), watches, error)) << bad.name;
    EXPECT_NE(error.find(bad.reason), std::string::npos) << bad.name << ": " << error;
    EXPECT_EQ(target.Snapshot(), before) << bad.name;
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(watches.GetWatches()[i].lastValue, seen[i]) << bad.name;
  }
}

// A save folder that is a link the player made (to another disk, say) takes the states, as it
// takes the settings; the states' own folder and the slots' files are never links.
TEST_F(SavedStates, ASaveFolderThatIsALinkTakesThemButNoLinkWithinIt) {
  namespace fs = std::filesystem;
  test_files::TempFolder folder;
  fs::create_directory(folder / "disk");
  // The save folder is a directory link to "disk"; the slots write through it, and symlink_status
  // checks that the slot file itself is not a link.
  fs::create_directory_symlink(folder / "disk", folder / "farrowdell");
  const StateSlots slots(folder / "farrowdell");
  std::string error;
  ASSERT_TRUE(slots.Write(0, state_, error)) << error;
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "disk/states/slot1.state")));
  SavedState read;
  ASSERT_TRUE(slots.Read(0, read, error)) << error;
  EXPECT_EQ(read.snapshot, state_.snapshot);

  // slot2 becomes a link to slot1: the read is refused with "symbolic link", the write is refused,
  // and the link stays where it was.
  fs::create_symlink(folder / "disk/states/slot1.state", folder / "disk/states/slot2.state");
  EXPECT_FALSE(slots.Read(1, read, error));
  EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
  EXPECT_FALSE(slots.Write(1, state_, error));
  EXPECT_TRUE(fs::is_symlink(folder / "disk/states/slot2.state"));
}

}  // namespace
