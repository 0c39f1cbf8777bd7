#pragma once

#include "vyr/debug/crash_record.h"

namespace vyr::debug {

// The report a crashed process writes itself when its helper could not (no process could be
// started, or the helper ended without a word): only what its signal handler knows (the signal,
// the fault, the crashed thread and its registers) and why the rest is missing. Written with
// async-signal-safe calls alone (no allocation, no stdio, no locks), under the same names and
// rules as the helper's reports (crash_folder.h), and announced at the next start the same way.
// The folder and the program's name are prepared at installation; an empty folder writes
// nothing.
void WriteCrashReportFromHandler(const char* folder, const char* program, const CrashRecord& record,
                                 const char* whyAlone);

}  // namespace vyr::debug
