#pragma once

namespace vyr::debug {

// The crash helper: the crashed program started again by its signal handler, as
//   PROGRAM --crash-report-helper PID REPORT_FOLDER
// with the read end of a pipe as descriptor 3, through which the handler passes its crash record
// once the helper may trace it. Nothing a player starts by hand: the helper refuses unless its
// parent is that process and a whole record comes through the pipe.
inline constexpr const char* kCrashHelperOption = "--crash-report-helper";
inline constexpr int kCrashHelperArgumentCount = 4;
inline constexpr int kCrashHelperRecordFd = 3;
// However the crashed process's memory looks and however long the helper takes to load, it ends
// within this time (an alarm set before it starts, which survives the exec), and with it the
// crashed process, which waits for it.
inline constexpr unsigned kCrashHelperTimeLimitSeconds = 30;

// The helper's exit status: it wrote the report, or printed it on standard error for want of a
// folder; any other end (refused, not started, ended by a signal) leaves the report to the
// crashed process itself (crash_self_report.h).
inline constexpr int kCrashHelperWrote = 0;
inline constexpr int kCrashHelperPrinted = 1;
inline constexpr int kCrashHelperRefused = 2;

// Stops every thread of the crashed process, writes the report, lets the process go on to its
// end and says where the report is on standard error. The exit status for the helper.
int RunCrashHelper(int argc, char** argv);

}  // namespace vyr::debug
