#include "vyr/debug/crash_helper.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vyr/debug/crash_folder.h"
#include "vyr/debug/crash_report.h"
#include "vyr/debug/crash_signals.h"

namespace vyr::debug {

namespace {

// Only the handler's pipe carries a record; a helper started any other way finds none there.
bool ReceiveRecord(CrashRecord& record) {
  struct stat status{};
  if (fstat(kCrashHelperRecordFd, &status) != 0 || !S_ISFIFO(status.st_mode)) return false;
  auto* bytes = reinterpret_cast<char*>(&record);
  size_t received = 0;
  while (received < sizeof record) {
    const ssize_t length = read(kCrashHelperRecordFd, bytes + received, sizeof record - received);
    if (length < 0 && errno == EINTR) continue;
    if (length <= 0) break;
    received += static_cast<size_t>(length);
  }
  close(kCrashHelperRecordFd);
  return received == sizeof record && record.magic == CrashRecord::kMagic;
}

}  // namespace

int RunCrashHelper(int argc, char** argv) {
  const pid_t pid = argc == kCrashHelperArgumentCount ? static_cast<pid_t>(std::strtol(argv[2], nullptr, 10)) : 0;
  const std::string folder = argc == kCrashHelperArgumentCount ? argv[3] : "";
  CrashRecord record;
  if (pid <= 0 || getppid() != pid || !ReceiveRecord(record)) {
    std::fprintf(stderr, "%s is for the program itself, after it has crashed\n", kCrashHelperOption);
    return kCrashHelperRefused;
  }
  // Debug files are looked for on this machine only: a crash sends nothing over the network.
  unsetenv("DEBUGINFOD_URLS");

  // The threads go on (to the process's end) once the report's text is complete.
  const std::string text = ComposeCrashReport(TracedProcess(pid), record);

  const std::string program = ProgramName();
  std::string error;
  const std::string path =
      folder.empty() ? std::string() : WriteCrashReport(folder, program, record.secondsSinceEpoch, text, error);
  if (path.empty()) {
    const std::string why = folder.empty() ? "there is no folder for its report ($XDG_STATE_HOME and $HOME are not set)"
                                           : "its report could not be written to " + folder + ": " + error;
    std::fprintf(stderr, "%s crashed (%s); %s. The report:\n%s", program.c_str(), DescribeSignal(record.signal),
                 why.c_str(), text.c_str());
    return kCrashHelperPrinted;
  }
  PruneCrashReports(folder);
  NoteUnannouncedCrashReport(folder, program, path);
  std::fprintf(stderr, "%s crashed (%s); a crash report was written to %s\n", program.c_str(),
               DescribeSignal(record.signal), path.c_str());
  return kCrashHelperWrote;
}

}  // namespace vyr::debug
