#include "vyr/debug/thread_names.h"

#include <unistd.h>

namespace vyr::debug {

namespace {

ThreadNameTable threadNames;

}  // namespace

// The entry is claimed before its name is written and carries the thread's id only after, so a
// reader that finds an id finds its name too.
ListedThreadName::ListedThreadName(const char* name) {
  for (ThreadNameTable::Entry& entry : threadNames.entries) {
    pid_t free = 0;
    if (!entry.id.compare_exchange_strong(free, ThreadNameTable::kClaimed)) continue;
    entry.name = name;
    entry.id.store(gettid(), std::memory_order_release);
    entry_ = &entry;
    return;
  }
}

ListedThreadName::~ListedThreadName() {
  if (entry_ != nullptr) entry_->id.store(0, std::memory_order_release);
}

const ThreadNameTable& GetThreadNames() { return threadNames; }

}  // namespace vyr::debug
