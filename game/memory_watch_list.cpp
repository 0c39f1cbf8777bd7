#include "game/memory_watch_list.h"

#include <mutex>

#include "console/bus/bus.h"

namespace {

uint32_t ReadWatched(uint32_t address, int32_t size) {
  switch (size) {
    case 1: return m68kReadByte(address);
    case 2: return m68kReadWord(address);
    case 4: return static_cast<uint32_t>(m68kReadWord(address)) << 16 | m68kReadWord(address + 2);
    default: return 0;
  }
}

}  // namespace

void MemoryWatchList::Add(uint32_t address, int32_t size, Callback callback) {
  watches_.push_back(MemoryWatch{address, size, 0, std::move(callback)});
}

void MemoryWatchList::Poll(vyr::thread::CriticalSection& frameLock) {
  for (MemoryWatch& watch : watches_) {
    uint32_t value;
    {
      std::lock_guard lock(frameLock);
      value = ReadWatched(watch.address, watch.size);
    }
    if (value == watch.lastValue) continue;
    watch.lastValue = value;
    watch.callback(watch.address, watch.size, value);
  }
}
