#pragma once

#include <sys/ucontext.h>

#include <cstdint>

#include "vyr/debug/crash_values.h"
#include "vyr/debug/recent_log.h"
#include "vyr/debug/thread_names.h"

namespace vyr::debug {

// What the signal handler passes to the crash helper through its pipe: the helper is the same
// executable started again, so it knows this layout. The pointers, set at installation, are
// addresses in the crashed process, of objects that live to the end of the process, which the
// helper reads from outside.
struct CrashRecord {
  static constexpr uint64_t kMagic = 0x7672'7943'7261'7368;  // tells a record from stray bytes

  uint64_t magic = kMagic;
  const RecentLog* log = nullptr;
  const CrashValueTable* values = nullptr;
  const ThreadNameTable* threadNames = nullptr;

  // Filled by the handler of the first crashing thread.
  int32_t signal = 0;
  int32_t code = 0;       // si_code: why the signal came (a fault, a kill, abort...)
  int32_t senderPid = 0;  // who sent it, for a signal another process or abort() raised
  int32_t threadId = 0;
  uint64_t faultAddress = 0;
  int64_t secondsSinceEpoch = 0;  // UTC
  // The crashing thread's registers at the fault, as the kernel saved them for the handler.
  greg_t registers[NGREG] = {};
};

}  // namespace vyr::debug
