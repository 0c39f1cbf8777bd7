#pragma once

#include <cstdint>
#include <vector>

#include "cartridge/host_contract.h"
#include "game/memory_watch_list.h"
#include "game/save_slot.h"
#include "game/settings_store.h"
#include "vyr/thread/critical_section.h"

struct Console;

// The host's half of the game's save interface (cartridge/host_contract.h). The game asks for a
// save by changing the save trigger word, and for its progress back by changing either load
// trigger byte; the host then copies fixed work-RAM locations into the current slot and writes
// savedata.dat, or copies the slot back into work RAM. Every copy goes through the console's 68000
// bus under the frame lock, so it never meets a half-emulated frame; the file is written after the
// lock is released.
class SaveInterface {
 public:
  static constexpr uint32_t kSaveTrigger = SAVE_TRIGGER_ADDRESS;       // word
  static constexpr uint32_t kRestoreTriggerA = LOAD_TRIGGER_ADDRESS;   // byte
  static constexpr uint32_t kRestoreTriggerB = LOAD_TRIGGER_B_ADDRESS; // byte
  static constexpr uint32_t kSystemSlotCount = 3;

  // Loads savedata.dat and tops the slots up with default ones to the three the game uses. When
  // the file is not there or yields no slot, writes the slots at once; a file that is there but
  // cannot be read waits for the game's first save, which keeps it aside (see SettingsStore).
  // The store and the console outlive this object.
  SaveInterface(SettingsStore& store, Console& console, vyr::thread::CriticalSection& frameLock);
  // The watches refer to this object.
  SaveInterface(const SaveInterface&) = delete;
  SaveInterface& operator=(const SaveInterface&) = delete;

  // The save trigger, then both restore triggers.
  void AddWatches(MemoryWatchList& watches);

  // Reads work RAM into the current slot and writes every slot to savedata.dat. A write that
  // fails leaves the slot in memory; the store reports it.
  void SaveCurrentSlot();
  // Writes the current slot into work RAM; the level address comes from the cartridge's level
  // table by the slot's level index, so a save outlives level data moving within the image.
  void RestoreCurrentSlot();

  // The current slot is always the first; the others are carried along in the file.
  SaveSlot& GetCurrentSlot() { return slots_.front(); }
  const std::vector<SaveSlot>& GetSlots() const { return slots_; }

 private:
  SettingsStore& store_;
  Console& console_;
  vyr::thread::CriticalSection& frameLock_;
  std::vector<SaveSlot> slots_;
};
