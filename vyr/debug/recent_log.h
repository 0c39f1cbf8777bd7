#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vyr::debug {

// The last lines the program printed, kept as a ring of bytes in its own memory: after a crash
// the helper reads them out of the crashed process, which can no longer be asked for anything.
struct RecentLog {
  static constexpr uint32_t kCapacity = 16 * 1024;

  // Bytes ever written; the ring holds the last kCapacity of them, at written modulo kCapacity.
  std::atomic<uint64_t> written{0};
  char ring[kCapacity] = {};
};

// Adds the text and a newline to the process's recent log. Safe from any thread.
void RememberLine(std::string_view text);

const RecentLog& GetRecentLog();

// The last lines of a log (a copy read out of another process), oldest first: a line cut by the
// ring's wrap is left out, so every line shown is whole.
std::vector<std::string> LastLines(const RecentLog& log, size_t count);

}  // namespace vyr::debug
