#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "vyr/thread/critical_section.h"

struct Console;

// Locations of the emulated 68000's address space that the host watches for changes: the way the
// running game asks the host for something without any port of its own.
class MemoryWatchList {
 public:
  using Callback = std::function<void(uint32_t address, int32_t size, uint32_t value)>;

  struct MemoryWatch {
    uint32_t address = 0;
    int32_t size = 0;  // 1, 2 or 4 bytes
    uint32_t lastValue = 0;
    Callback callback;
  };

  // The last value starts at 0, so the first nonzero value counts as a change.
  void Add(uint32_t address, int32_t size, Callback callback);

  // Reads every watched location through the console's 68000 bus, in the order of registration,
  // each read under the frame lock; a watch whose value differs from its last value keeps the new
  // one and runs its callback with the lock released. A callback thus runs at most once per poll.
  void Poll(Console& console, vyr::thread::CriticalSection& frameLock);

  // Takes every watched location's value as its last one, running no callback: the console went
  // back in time (rewind), and what it holds again is no new request.
  void TakeValues(Console& console, vyr::thread::CriticalSection& frameLock);

  const std::vector<MemoryWatch>& GetWatches() const { return watches_; }
  // What the host saw last at a watch, as a saved state puts it back: no callback runs.
  void SetLastValue(size_t index, uint32_t value) { watches_.at(index).lastValue = value; }

 private:
  std::vector<MemoryWatch> watches_;
};
