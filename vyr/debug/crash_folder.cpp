/*
 * Keeps a program's crash reports in a per-user state folder. WriteCrashReport creates a new file
 * named after the program and a UTC second, adding a serial when that name is taken.
 * PruneCrashReports trims the folder to the newest kKeptCrashReports. NoteUnannouncedCrashReport
 * appends a report's file name to a per-program list, which TakeUnannouncedCrashReports reads
 * once, deletes and turns back into the paths of reports still present.
 */
#include "vyr/debug/crash_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace vyr::debug {

namespace {

namespace fs = std::filesystem;

constexpr const char* kReportExtension = ".dmp";
// At most this many reports per program in one second.
constexpr int kMaxSerial = 1000;
// The list of names a program has not yet announced: one line each, never long.
constexpr size_t kMaxListBytes = 64 * 1024;

std::string UnannouncedList(const std::string& folder, std::string_view program) {
  return folder + "/" + std::string(program) + ".unannounced";
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// NAME_YYYYMMDD_HHMMSS.dmp or NAME_YYYYMMDD_HHMMSS_N.dmp.
bool IsReportName(std::string_view name) {
  // A name holding a slash is refused, so a name read from the list cannot reach outside the
  // folder.
  if (!name.ends_with(kReportExtension) || name.find('/') != std::string_view::npos) return false;
  name.remove_suffix(std::strlen(kReportExtension));
  // A tail of 1 to 5 characters after the last underscore is a serial and must be all digits:
  // "NAME_YYYYMMDD_HHMMSS_3" drops "_3", while a 6-digit HHMMSS tail is left alone, and a bare
  // trailing "_" is refused.
  if (const size_t last = name.rfind('_'); last != std::string_view::npos && name.size() - last - 1 < 6) {
    if (!AllDigits(name.substr(last + 1))) return false;
    name = name.substr(0, last);
  }
  // The last 16 characters must read "_YYYYMMDD_HHMMSS", with underscores at size-16 and size-7,
  // and at least one character of program name must precede them.
  return name.size() > 16 && name[name.size() - 16] == '_' && name[name.size() - 7] == '_' &&
         AllDigits(name.substr(name.size() - 15, 8)) && AllDigits(name.substr(name.size() - 6));
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    // A write cut short by a signal is retried; one that writes nothing counts as a failure, so
    // the loop cannot spin.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

std::string CrashReportFolder() {
  const char* stateHome = std::getenv("XDG_STATE_HOME");
  // Only absolute paths are used. A relative or empty value falls through to HOME, and the result
  // is empty when neither is absolute.
  if (stateHome != nullptr && stateHome[0] == '/') return std::string(stateHome) + "/farrowdell/crashes";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/farrowdell/crashes";
  return {};
}

std::string ProgramName() {
  std::error_code error;
  // On error the filename is empty and "program" is used; Linux appends " (deleted)" to the link
  // once the executable is removed.
  std::string name = fs::read_symlink("/proc/self/exe", error).filename().string();
  constexpr std::string_view kDeleted = " (deleted)";
  if (name.ends_with(kDeleted)) name.resize(name.size() - kDeleted.size());
  return name.empty() ? "program" : name;
}

std::string CrashReportName(std::string_view program, int64_t secondsSinceEpoch, int serial) {
  const time_t seconds = static_cast<time_t>(secondsSinceEpoch);
  tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  // The stamp is the 16-character "_YYYYMMDD_HHMMSS" that IsReportName checks.
  std::strftime(stamp, sizeof stamp, "_%Y%m%d_%H%M%S", &utc);
  std::string name = std::string(program) + stamp;
  // Serial 1 adds nothing, so the second report of a second ends in "_2.dmp".
  if (serial > 1) name.append("_").append(std::to_string(serial));
  return name + kReportExtension;
}

std::string WriteCrashReport(const std::string& folder, std::string_view program, int64_t secondsSinceEpoch,
                             std::string_view text, std::string& error) {
  std::error_code made;
  // Errors are ignored here; a folder that could not be made shows up as open's error.
  fs::create_directories(folder, made);
  for (int serial = 1; serial <= kMaxSerial; ++serial) {
    const std::string path = folder + "/" + CrashReportName(program, secondsSinceEpoch, serial);
    // O_EXCL fails on an existing name, so no report is overwritten and the loop tries the next
    // serial; O_NOFOLLOW refuses a symlink as the last component.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      error = std::strerror(errno);
      return {};
    }
    const bool written = WriteAll(fd, text) && fsync(fd) == 0;
    // Taken before close can change errno.
    const int writeError = errno;
    close(fd);
    if (written) return path;
    error = std::strerror(writeError);
    // A partly written report is removed.
    unlink(path.c_str());
    return {};
  }
  error = "too many reports in one second";
  return {};
}

void PruneCrashReports(const std::string& folder) {
  struct Report {
    fs::file_time_type time;
    fs::path path;
  };
  std::vector<Report> reports;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    // is_regular_file follows symlinks, so links are refused separately.
    if (!IsReportName(entry.path().filename().string()) || !entry.is_regular_file(error) || entry.is_symlink(error)) {
      continue;
    }
    reports.push_back({entry.last_write_time(error), entry.path()});
  }
  // At or under the limit, nothing is sorted or removed.
  if (reports.size() <= kKeptCrashReports) return;
  // Newest first; a name orders reports of the same moment.
  std::sort(reports.begin(), reports.end(), [](const Report& a, const Report& b) {
    return a.time != b.time ? a.time > b.time : a.path > b.path;
  });
  // Removal errors are ignored.
  for (size_t i = kKeptCrashReports; i < reports.size(); ++i) fs::remove(reports[i].path, error);
}

void NoteUnannouncedCrashReport(const std::string& folder, std::string_view program, const std::string& reportPath) {
  const int fd = open(UnannouncedList(folder, program).c_str(),
                      O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  WriteAll(fd, fs::path(reportPath).filename().string() + "\n");
  close(fd);
}

std::vector<std::string> TakeUnannouncedCrashReports() {
  const std::string folder = CrashReportFolder();
  if (folder.empty()) return {};
  const std::string list = UnannouncedList(folder, ProgramName());
  const int fd = open(list.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {};
  // A single read of at most kMaxListBytes; anything past that is lost, and a last line without a
  // newline is never matched by the loop below.
  std::string names(kMaxListBytes, '\0');
  const ssize_t length = read(fd, names.data(), names.size());
  close(fd);
  // Deleted straight after reading, so each name is handed out once.
  unlink(list.c_str());
  // A failed read (-1) leaves no names.
  names.resize(length > 0 ? static_cast<size_t>(length) : 0);

  std::vector<std::string> reports;
  size_t start = 0;
  for (size_t end; (end = names.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string name = names.substr(start, end - start);
    const std::string path = folder + "/" + name;
    struct stat status{};
    // Listed names that no longer match, are missing or are symlinks (lstat does not follow them)
    // are dropped, as are repeats.
    if (IsReportName(name) && lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        std::find(reports.begin(), reports.end(), path) == reports.end()) {
      reports.push_back(path);
    }
  }
  return reports;
}

}  // namespace vyr::debug
