/*
 * Keeps the table of values that crash reports show, filled at start-up and read later by the
 * helper.
 */
#include "vyr/debug/crash_values.h"

namespace vyr::debug {

namespace {

CrashValueTable crashValues;

bool IsValueSize(uint32_t size) { return size == 1 || size == 2 || size == 4 || size == 8; }

}  // namespace

bool ShowInCrashReports(const char* label, const void* address, uint32_t size, CrashValueFormat format,
                        std::span<const char* const> names) {
  // The entry is filled before the release store raises count, so a reader that acquires count
  // sees only complete entries.
  const uint32_t index = crashValues.count.load(std::memory_order_relaxed);
  if (index == CrashValueTable::kCapacity || !IsValueSize(size)) return false;
  crashValues.values[index] = {label, address, size, format, names.data(), static_cast<uint32_t>(names.size())};
  crashValues.count.store(index + 1, std::memory_order_release);
  return true;
}

const CrashValueTable& GetCrashValues() { return crashValues; }

}  // namespace vyr::debug
