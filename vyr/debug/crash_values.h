#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <type_traits>

namespace vyr::debug {

// How a crash report shows a value: its bytes read as an unsigned number in the host's byte
// order, written in decimal or in hexadecimal (with as many digits as the value has bytes).
enum class CrashValueFormat : uint32_t { Decimal, Hex };

// A value of the program's memory that crash reports show. Everything it points at lives to the
// end of the process: the helper reads it out of the crashed process after the crash.
struct CrashValue {
  const char* label;
  const void* address;
  uint32_t size;  // 1, 2, 4 or 8 bytes
  CrashValueFormat format;
  const char* const* names;  // names[value] follows the number when value < nameCount
  uint32_t nameCount;
};

struct CrashValueTable {
  static constexpr uint32_t kCapacity = 32;

  std::atomic<uint32_t> count{0};  // entries below it are complete
  CrashValue values[kCapacity] = {};
};

// Shows size bytes at address in the reports of later crashes, under the label. The label, the
// names and the value must live to the end of the process (string literals, globals). The helper
// reads the value when it has stopped the crashed process, so a value another thread changes may
// have moved on a little since the crash. False when the table is full or the size is not 1, 2, 4
// or 8. Called by the main thread at start-up, once what it shows exists.
bool ShowInCrashReports(const char* label, const void* address, uint32_t size, CrashValueFormat format,
                        std::span<const char* const> names = {});

template <typename T>
  requires std::is_trivially_copyable_v<T>
bool ShowInCrashReports(const char* label, const T& value, CrashValueFormat format,
                        std::span<const char* const> names = {}) {
  return ShowInCrashReports(label, &value, sizeof value, format, names);
}

const CrashValueTable& GetCrashValues();

}  // namespace vyr::debug
