#include "game/save_interface.h"

#include <mutex>

#include "cartridge/host_contract.h"
#include "console/bus/bus.h"

namespace {

// Where the game keeps what a slot holds (68000 addresses, big-endian).
constexpr uint32_t kGameStateBlock = GAME_STATE_ADDRESS;  // SaveSlot::kSerialiseDataSize bytes
constexpr uint32_t kPassword = PASSWORD_ADDRESS;          // long
constexpr uint32_t kSaveVersion = SAVE_VERSION_ADDRESS;   // word
constexpr uint32_t kFirefliesAct = FIREFLIES_ACT_ADDRESS;   // word
constexpr uint32_t kFirefliesGame = FIREFLIES_GAME_ADDRESS; // word
constexpr uint32_t kLevelAddress = LEVEL_RECORD_ADDRESS;    // long
constexpr uint32_t kLevelIndexOffset = LEVEL_RECORD_INDEX;  // from the level's data
// In the cartridge: one long level address per level index.
constexpr uint32_t kLevelTable = LEVEL_TABLE_ADDRESS;
static_assert(SaveSlot::kSerialiseDataSize == GAME_STATE_SIZE, "a slot holds the whole game state block");

}  // namespace

SaveInterface::SaveInterface(SettingsStore& store, Console& console, vyr::thread::CriticalSection& frameLock)
    : store_(store), console_(console), frameLock_(frameLock) {
  store_.LoadSaveData(slots_);
  // A file of far more slots than the game writes is set aside; the slots it uses go on.
  if (store_.IsSaveDataOverfull()) slots_.resize(kSystemSlotCount);
  const bool noSlot = slots_.empty();
  if (slots_.size() < kSystemSlotCount) slots_.resize(kSystemSlotCount, SaveSlot::MakeDefault());
  if (noSlot && !store_.IsSaveDataUnreadable()) store_.SaveSaveData(slots_);
}

void SaveInterface::AddWatches(MemoryWatchList& watches) {
  auto save = [this](uint32_t, int32_t, uint32_t) { SaveCurrentSlot(); };
  auto restore = [this](uint32_t, int32_t, uint32_t) { RestoreCurrentSlot(); };
  watches.Add(kSaveTrigger, 2, save);
  watches.Add(kRestoreTriggerA, 1, restore);
  watches.Add(kRestoreTriggerB, 1, restore);
}

void SaveInterface::SaveCurrentSlot() {
  SaveSlot& slot = GetCurrentSlot();
  {
    std::lock_guard lock(frameLock_);
    slot.serialiseData.clear();
    slot.serialiseData.reserve(SaveSlot::kSerialiseDataSize);
    for (uint32_t i = 0; i < SaveSlot::kSerialiseDataSize; ++i) {
      slot.serialiseData.push_back(busReadByte(console_, kGameStateBlock + i));
    }
    slot.gameType = 1;
    slot.password = busReadLong(console_, kPassword);
    slot.firefliesAct = busReadWord(console_, kFirefliesAct);
    slot.firefliesGame = busReadWord(console_, kFirefliesGame);
    slot.levelAddr = busReadLong(console_, kLevelAddress);
    slot.levelIdx = busReadByte(console_, (slot.levelAddr + kLevelIndexOffset) & 0xFFFFFF);
    slot.saveVersion = busReadWord(console_, kSaveVersion);
  }
  store_.SaveSaveData(slots_);
}

void SaveInterface::RestoreCurrentSlot() {
  const SaveSlot& slot = GetCurrentSlot();
  std::lock_guard lock(frameLock_);
  // A block of another length (a file from elsewhere) is not the game's: the rest still goes back.
  if (slot.serialiseData.size() == SaveSlot::kSerialiseDataSize) {
    for (uint32_t i = 0; i < SaveSlot::kSerialiseDataSize; ++i) {
      busWriteByte(console_, kGameStateBlock + i, slot.serialiseData[i]);
    }
  }
  busWriteWord(console_, kSaveVersion, slot.saveVersion);
  busWriteLong(console_, kPassword, slot.password);
  busWriteWord(console_, kFirefliesAct, slot.firefliesAct);
  busWriteWord(console_, kFirefliesGame, slot.firefliesGame);
  busWriteLong(console_, kLevelAddress, busReadLong(console_, kLevelTable + 4 * slot.levelIdx));
}
