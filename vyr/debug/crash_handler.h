#pragma once

namespace vyr::debug {

// Crash reports. A SIGSEGV, SIGBUS, SIGILL, SIGFPE or SIGABRT (a fatal report through ErrorLine
// ends in one) runs a handler that does only what is safe in a crashed process: it starts the
// program's own executable again as a helper, waits for it, and then lets the process end with
// the signal's own status. The helper traces the crashed process from outside and writes a text
// report into CrashReportFolder() (crash_folder.h): every thread with its name, registers and
// symbolised stack, the fault address and what is mapped there, the program's version and build
// id, the values registered with ShowInCrashReports (crash_values.h) and the last lines logged.
// It keeps the 20 newest reports, says where the new one is on standard error, and the program
// hears of it at its next start through TakeUnannouncedCrashReports. Should no helper run, or
// one end without a word, the handler writes what it knows itself (crash_self_report.h).

// For main(), first thing, with its arguments: serves as the helper when this process was started
// as one (and then ends here), else installs the handler.
void InstallCrashHandler(int argc, char** argv);

// Installs the handler alone: for a process that is never started as a helper itself (a test's
// child, whose program calls RunCrashHelperIfAsked at its start). The report folder is the one of
// the environment at this moment. The calling thread gets a spare signal stack, so that a stack
// overflow there still runs the handler; threads of vyr::thread::Thread get theirs when they start.
void InstallCrashHandler();

// Serves as the helper and ends the process when the arguments start one; else returns.
void RunCrashHelperIfAsked(int argc, char** argv);

}  // namespace vyr::debug
