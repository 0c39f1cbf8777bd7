#pragma once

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

// True when this occurrence is to be printed in full; otherwise counts it (and prints the count
// once a second has passed since the last one). Safe to call from both emulation threads.
bool diagnosticShow(ConsoleDiagnostic kind);

// Prints the counts not printed yet, for a program about to end or to print its last line.
void diagnosticFlush();
