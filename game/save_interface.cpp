#include "game/save_interface.h"

#include <mutex>

#include "console/bus/bus.h"

namespace {

// Where the game keeps what a slot holds (68000 addresses, big-endian).
constexpr uint32_t kGameStateBlock = 0xFF2A00;  // SaveSlot::kSerialiseDataSize bytes
constexpr uint32_t kPassword = 0xFF29F4;        // long
constexpr uint32_t kSaveVersion = 0xFF29FC;     // word
constexpr uint32_t kFirefliesAct = 0xFF2E08;    // word
constexpr uint32_t kFirefliesGame = 0xFF2E0C;   // word
constexpr uint32_t kLevelAddress = 0xFF0FCA;    // long
constexpr uint32_t kLevelIndexOffset = 0x65;    // from the level's data
// In the cartridge: one long level address per level index.
constexpr uint32_t kLevelTable = 0x034146;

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
