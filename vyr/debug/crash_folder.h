#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vyr::debug {

// Where crash reports go, what they are called, how many are kept, and how the program hears of
// them at its next start. The folder holds the reports of every program of ours that installs
// the crash handler; each program hears only of its own.
inline constexpr size_t kKeptCrashReports = 20;

// $XDG_STATE_HOME/farrowdell/crashes, else ~/.local/state/farrowdell/crashes (a relative
// XDG_STATE_HOME is ignored, as the XDG rules ask); empty when neither variable helps.
std::string CrashReportFolder();

// The name of the running executable's file (without " (deleted)" once it has been replaced).
std::string ProgramName();

// "<program>_YYYYMMDD_HHMMSS.dmp" for a UTC time; the serial, from 2, tells apart reports of
// the same second ("..._HHMMSS_2.dmp").
std::string CrashReportName(std::string_view program, int64_t secondsSinceEpoch, int serial = 1);

// Writes the text as a new report in the folder (made when missing), readable by the user only,
// under the first name of that second that is not taken, never over a file or through a link.
// The report's path, or empty with the reason in error.
std::string WriteCrashReport(const std::string& folder, std::string_view program, int64_t secondsSinceEpoch,
                             std::string_view text, std::string& error);

// Deletes the oldest reports of the folder beyond kKeptCrashReports (regular files with a
// report's name only).
void PruneCrashReports(const std::string& folder);

// Keeps the report's name for the program's next start.
void NoteUnannouncedCrashReport(const std::string& folder, std::string_view program, const std::string& reportPath);

// The reports of this program written since it last asked and still there, oldest first; each
// is returned once.
std::vector<std::string> TakeUnannouncedCrashReports();

}  // namespace vyr::debug
