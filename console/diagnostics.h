#pragma once

#include <atomic>
#include <cstdint>

// The console's diagnostics, one kind per message. A cartridge can make the same fault millions
// of times a second: each kind is printed in full its first few times only, after which the
// ones not shown are counted and the count printed, on the message's own stream, at most once a
// second. No run can fill a disk, and none of it costs the paths that print nothing.
enum ConsoleDiagnostic : uint8_t {
  kDiagUnmappedRead,
  kDiagBadDmaSource,
  kDiagUnmappedSramWrite,
  kDiagFmAddressPinsNoChip,
  kDiagFmUnknownPins,
  kDiagFmDataPinsNoChip,
  kDiagFmReadNoChip,
  kDiagFmReadNoData,
  kDiagFmReadNotReadMode,
  kDiagFmCreateFailed,
  kDiagFmOutputNoChip,
  kDiagFmOutputNoBuffer,
  kConsoleDiagnosticCount,
};

// One console's counts, kept apart from any other console's.
struct ConsoleDiagnostics {
  struct Counter {
    std::atomic<uint32_t> seen{0};
    std::atomic<uint64_t> unshown{0};
    std::atomic<int64_t> lastCountMs{0};  // 0 until the first occurrence not shown
  };
  Counter counters[kConsoleDiagnosticCount];
};

// True when this occurrence is to be printed in full; otherwise counts it (and prints the count
// once a second has passed since the last one). Safe to call from both emulation threads.
bool diagnosticShow(ConsoleDiagnostics& diagnostics, ConsoleDiagnostic kind);

// Prints the counts not printed yet, for a program about to end or to print its last line.
void diagnosticFlush(ConsoleDiagnostics& diagnostics);
