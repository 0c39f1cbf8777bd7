#include "vyr/debug/crash_handler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "vyr/thread/thread.h"

namespace vyr::debug {

namespace {

// Everything the handler needs is prepared at installation, because inside the handler only
// async-signal-safe calls are allowed (no allocation, no stdio, no locale).
constexpr int kHandledSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Where a report may go, best first: the executable's path and the save folder + the executable's
// name; the time suffix is appended in the handler.
char reportBases[2][PATH_MAX];
char alternateStack[64 * 1024];

struct Writer {
  int fd;
  void Text(const char* text) const {
    const size_t length = std::strlen(text);
    if (write(fd, text, length) < 0) return;
  }
  void Unsigned(unsigned long long value, unsigned base) const {
    char digits[24];
    int n = 0;
    do {
      digits[n++] = "0123456789abcdef"[value % base];
      value /= base;
    } while (value != 0);
    char reversed[24];
    for (int i = 0; i < n; ++i) reversed[i] = digits[n - 1 - i];
    reversed[n] = '\0';
    Text(reversed);
  }
};

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGABRT: return "SIGABRT (abort)";
  }
  return "unknown signal";
}

// Joins folder + "/" + name into out; false when it does not fit.
bool JoinPath(char* out, size_t size, const char* folder, const char* name) {
  const size_t folderLength = std::strlen(folder);
  const size_t nameLength = std::strlen(name);
  if (folderLength + 1 + nameLength + 1 > size) return false;
  std::memcpy(out, folder, folderLength);
  out[folderLength] = '/';
  std::memcpy(out + folderLength + 1, name, nameLength + 1);
  return true;
}

int OpenReport() {
  char suffix[32];
  const size_t suffixLength =
      static_cast<size_t>(FormatCrashReportSuffix(static_cast<long long>(::time(nullptr)), suffix));
  for (const char* base : reportBases) {
    const size_t length = std::strlen(base);
    if (length == 0 || length + suffixLength + 1 > PATH_MAX) continue;
    char path[PATH_MAX];
    std::memcpy(path, base, length);
    std::memcpy(path + length, suffix, suffixLength + 1);
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
  }
  return -1;
}

void OnCrash(int signal, siginfo_t* info, void*) {
  const int fd = OpenReport();
  if (fd >= 0) {
    const Writer out{fd};
    out.Text("Crash report\nsignal: ");
    out.Unsigned(static_cast<unsigned>(signal), 10);
    out.Text(" ");
    out.Text(SignalName(signal));
    out.Text("\nfault address: 0x");
    out.Unsigned(reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr), 16);
    out.Text("\nthread: ");
    out.Text(vyr::thread::Thread::CurrentName());
    out.Text("\nbacktrace:\n");
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
    close(fd);
  }
  // The handler was installed with SA_RESETHAND: the default action ends the process as it
  // would have ended without us.
  raise(signal);
}

void PrepareReportBases() {
  char* executable = reportBases[0];
  const ssize_t length = readlink("/proc/self/exe", executable, PATH_MAX - 1);
  executable[length > 0 ? length : 0] = '\0';
  const char* slash = std::strrchr(executable, '/');
  const char* name = slash ? slash + 1 : executable;

  char folder[PATH_MAX];
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  const bool haveFolder = (dataHome && dataHome[0] != '\0')
                              ? JoinPath(folder, sizeof folder, dataHome, "farrowdell")
                              : (home && JoinPath(folder, sizeof folder, home, ".local/share/farrowdell"));
  if (!haveFolder || !JoinPath(reportBases[1], PATH_MAX, folder, name)) reportBases[1][0] = '\0';
}

}  // namespace

int FormatCrashReportSuffix(long long secondsSinceEpoch, char* out) {
  // Civil date from days since 1970-01-01 (proleptic Gregorian), without gmtime (not
  // async-signal-safe).
  long long days = secondsSinceEpoch / 86400;
  long long secondsOfDay = secondsSinceEpoch % 86400;
  if (secondsOfDay < 0) {
    secondsOfDay += 86400;
    --days;
  }
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long mp = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  const int fields[] = {year, month, day, static_cast<int>(secondsOfDay / 3600),
                        static_cast<int>(secondsOfDay / 60 % 60), static_cast<int>(secondsOfDay % 60)};
  const int widths[] = {4, 2, 2, 2, 2, 2};
  int n = 0;
  for (int i = 0; i < 6; ++i) {
    if (i == 0 || i == 3) out[n++] = '_';
    for (int d = widths[i] - 1; d >= 0; --d) {
      int value = fields[i];
      for (int k = 0; k < d; ++k) value /= 10;
      out[n++] = static_cast<char>('0' + value % 10);
    }
  }
  std::memcpy(out + n, ".dmp", 5);
  return n + 4;
}

void InstallCrashHandler() {
  PrepareReportBases();

  // backtrace() loads its unwinder on first use; do that now, not inside the handler.
  void* warmUp[1];
  backtrace(warmUp, 1);

  // A stack overflow leaves no stack to run the handler on: give the main thread a spare one.
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);

  struct sigaction action{};
  action.sa_sigaction = &OnCrash;
  action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (const int signal : kHandledSignals) sigaction(signal, &action, nullptr);
}

}  // namespace vyr::debug
