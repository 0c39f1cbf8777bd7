/*
 * Decides per occurrence whether a diagnostic prints in full, and past that counts the ones not
 * shown and prints their count at most once a second. Each kind's table entry gives its stream and
 * the count line's text. The counters are relaxed atomics, so both emulation threads may call in.
 * The caller prints the message itself when diagnosticShow returns true.
 */
#include "console/diagnostics.h"

#include <time.h>

#include <atomic>
#include <cstdio>
#include <iterator>

namespace {

constexpr uint32_t kShownInFull = 8;
constexpr int64_t kCountIntervalMs = 1000;

enum Stream : uint8_t { kOut, kError };

struct DiagnosticKind {
  ConsoleDiagnostic kind;
  Stream stream;       // where the message itself goes
  const char* what;    // the message without its details, for the count line
};

constexpr DiagnosticKind kKinds[] = {
    {kDiagUnmappedRead, kOut, "Byte read from unmapped address"},
    {kDiagBadDmaSource, kOut, "Bad DMA source address"},
    {kDiagUnmappedSramWrite, kOut, "Byte written to unmapped SRAM address"},
    {kDiagFmAddressPinsNoChip, kError, "QV_YM2612_setAddressPinsCSRDWRA1A0:ym2612 is NULL"},
    {kDiagFmUnknownPins, kError, "QV_YM2612_setAddressPinsCSRDWRA1A0:unknown combination of pins"},
    {kDiagFmDataPinsNoChip, kError, "QV_YM2612_setDataPinsD07:ym2612 is NULL"},
    {kDiagFmReadNoChip, kError, "QV_YM2612_getDataPinsD07:ym2612 is NULL"},
    {kDiagFmReadNoData, kError, "QV_YM2612_getDataPinsD07:data is NULL"},
    {kDiagFmReadNotReadMode, kError, "QV_YM2612_getDataPinsD07:ym2612 address pins not set to read mode"},
    {kDiagFmCreateFailed, kError, "QV_YM2612_create:malloc failed"},
    {kDiagFmOutputNoChip, kError, "QV_YM2612_generateOutput:ym2612 is NULL"},
    {kDiagFmOutputNoBuffer, kError, "QV_YM2612_generateOutput:output is NULL"},
};
constexpr bool InKindOrder() {
  for (size_t i = 0; i < std::size(kKinds); ++i) {
    if (kKinds[i].kind != i) return false;
  }
  return std::size(kKinds) == kConsoleDiagnosticCount;
}
// diagnosticShow and diagnosticFlush find an entry by its kind, so an entry out of order would
// print another kind's text or stream.
static_assert(InKindOrder(), "one entry per kind, in the enumeration's order");

// A coarse clock is plenty for once a second and costs a few nanoseconds.
int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void PrintCount(ConsoleDiagnostics::Counter& counter, const DiagnosticKind& kind) {
  // The exchange takes the count and zeroes it in one step, so an occurrence counted meanwhile is
  // printed next time rather than lost.
  const uint64_t count = counter.unshown.exchange(0, std::memory_order_relaxed);
  if (count == 0) return;
  std::fprintf(kind.stream == kOut ? stdout : stderr, "%s: %llu more not shown\n", kind.what,
               static_cast<unsigned long long>(count));
}

}  // namespace

bool diagnosticShow(ConsoleDiagnostics& diagnostics, ConsoleDiagnostic kind) {
  ConsoleDiagnostics::Counter& counter = diagnostics.counters[kind];
  // The plain load stops seen from climbing once it reaches 8. The fetch_add settles races: if two
  // threads both load 7, only the one that gets 7 back prints in full.
  if (counter.seen.load(std::memory_order_relaxed) < kShownInFull &&
      counter.seen.fetch_add(1, std::memory_order_relaxed) < kShownInFull) {
    return true;
  }
  counter.unshown.fetch_add(1, std::memory_order_relaxed);
  const int64_t now = NowMs();
  int64_t last = counter.lastCountMs.load(std::memory_order_relaxed);
  // The first unshown occurrence only starts the clock. For example, one at 5000 ms stores 5000,
  // and one at 6000 ms prints.
  if (last == 0) {
    counter.lastCountMs.compare_exchange_strong(last, now, std::memory_order_relaxed);
  } else if (now - last >= kCountIntervalMs &&
             counter.lastCountMs.compare_exchange_strong(last, now, std::memory_order_relaxed)) {
    PrintCount(counter, kKinds[kind]);
  }
  return false;
}

void diagnosticFlush(ConsoleDiagnostics& diagnostics) {
  for (const DiagnosticKind& kind : kKinds) PrintCount(diagnostics.counters[kind.kind], kind);
}
