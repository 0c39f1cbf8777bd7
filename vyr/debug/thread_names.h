#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>

namespace vyr::debug {

// The whole names of the program's own threads, for crash reports: the system keeps only the
// first 15 characters of a thread's name ("Emulator_Z80_PS"). The helper reads the table out of
// the crashed process; a thread not in it (one of a library's) goes by the system's name.
struct ThreadNameTable {
  static constexpr uint32_t kCapacity = 64;
  static constexpr pid_t kClaimed = -1;  // an entry whose name is being written

  struct Entry {
    std::atomic<pid_t> id{0};  // 0: free
    const char* name = nullptr;
  };
  Entry entries[kCapacity];
};

// Lists the calling thread under the name for as long as the object lives, made and destroyed
// on that thread. The name must outlive the object. Beyond the table's capacity a thread is not
// listed (and goes by the system's name).
class ListedThreadName {
 public:
  explicit ListedThreadName(const char* name);
  ~ListedThreadName();
  ListedThreadName(const ListedThreadName&) = delete;
  ListedThreadName& operator=(const ListedThreadName&) = delete;

 private:
  ThreadNameTable::Entry* entry_ = nullptr;
};

const ThreadNameTable& GetThreadNames();

}  // namespace vyr::debug
