/*
 * Keeps a list of watched addresses, each with a size, a callback and the value last seen. Poll
 * reads each one under the frame lock and calls its callback only when the value differs from the
 * last one. TakeValues records the current values without any callbacks. Since lastValue starts at
 * 0, a watch whose first read is not 0 fires on the first Poll unless TakeValues has run.
 */
#include "game/memory_watch_list.h"

#include <mutex>

#include "console/bus/bus.h"

namespace {

uint32_t ReadWatched(Console& console, uint32_t address, int32_t size) {
  switch (size) {
    case 1: return busReadByte(console, address);
    case 2: return busReadWord(console, address);
    case 4: return busReadLong(console, address);
    // Any other size always reads 0, so such a watch never fires.
    default: return 0;
  }
}

}  // namespace

void MemoryWatchList::Add(uint32_t address, int32_t size, Callback callback) {
  watches_.push_back(MemoryWatch{address, size, 0, std::move(callback)});
}

void MemoryWatchList::Poll(Console& console, vyr::thread::CriticalSection& frameLock) {
  for (MemoryWatch& watch : watches_) {
    uint32_t value;
    {
      // The lock is held for one read at a time, and the callback runs after it is released.
      std::lock_guard lock(frameLock);
      value = ReadWatched(console, watch.address, watch.size);
    }
    if (value == watch.lastValue) continue;
    watch.lastValue = value;
    watch.callback(watch.address, watch.size, value);
  }
}

void MemoryWatchList::TakeValues(Console& console, vyr::thread::CriticalSection& frameLock) {
  std::lock_guard lock(frameLock);
  for (MemoryWatch& watch : watches_) watch.lastValue = ReadWatched(console, watch.address, watch.size);
}
