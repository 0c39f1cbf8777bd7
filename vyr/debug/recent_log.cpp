#include "vyr/debug/recent_log.h"

#include <algorithm>
#include <mutex>

namespace vyr::debug {

namespace {

RecentLog recentLog;
std::mutex recentLogLock;

void Append(std::string_view bytes) {
  uint64_t at = recentLog.written.load(std::memory_order_relaxed);
  for (const char byte : bytes) recentLog.ring[at++ % RecentLog::kCapacity] = byte;
  recentLog.written.store(at, std::memory_order_release);
}

}  // namespace

void RememberLine(std::string_view text) {
  // A line longer than the ring would only overwrite itself: its end is what matters.
  if (text.size() >= RecentLog::kCapacity) text.remove_prefix(text.size() - RecentLog::kCapacity + 1);
  std::lock_guard lock(recentLogLock);
  Append(text);
  Append("\n");
}

const RecentLog& GetRecentLog() { return recentLog; }

std::vector<std::string> LastLines(const RecentLog& log, size_t count) {
  const uint64_t written = log.written.load(std::memory_order_acquire);
  const uint64_t kept = std::min<uint64_t>(written, RecentLog::kCapacity);
  std::string text;
  text.reserve(kept);
  for (uint64_t i = written - kept; i < written; ++i) text += log.ring[i % RecentLog::kCapacity];
  // Whatever precedes the first newline of a wrapped ring is the tail of an overwritten line.
  size_t start = 0;
  if (written > kept) start = std::min(text.find('\n'), text.size() - 1) + 1;

  std::vector<std::string> lines;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) break;  // a line still being written
    lines.emplace_back(text, start, end - start);
    start = end + 1;
  }
  if (lines.size() > count) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
  return lines;
}

}  // namespace vyr::debug
