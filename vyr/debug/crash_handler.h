#pragma once

namespace vyr::debug {

// Installs handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT that write a text crash
// report (signal, fault address, thread name, backtrace) to <executable>_YYYYMMDD_HHMMSS.dmp (UTC)
// beside the executable, or in the save folder when that folder is not writable, and then let
// the process end as it would have. Called first thing by the program entry.
void InstallCrashHandler();

// The report's file name suffix for a UTC time: "_20260302_090503.dmp". Async-signal-safe.
// out must hold at least 21 characters; returns the number written.
int FormatCrashReportSuffix(long long secondsSinceEpoch, char* out);

}  // namespace vyr::debug
