#include "vyr/debug/crash_handler.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>

#include "vyr/debug/crash_folder.h"
#include "vyr/debug/crash_helper.h"
#include "vyr/debug/crash_record.h"
#include "vyr/debug/crash_self_report.h"
#include "vyr/debug/signal_stack.h"

namespace vyr::debug {

namespace {

// Inside the handler only async-signal-safe calls are allowed (no allocation, no stdio, no
// locks): everything else is prepared at installation.
constexpr int kHandledSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

CrashRecord crashRecord;
// The first thread to crash reports; any other that crashes meanwhile waits for the end.
std::atomic<pid_t> reportingThread{0};

// The helper's command line; only the process id is written at the crash, as a process forked
// after installation crashes under its own.
std::string helperProgram;
std::string helperFolder;
char helperPid[16];
char* helperArguments[kCrashHelperArgumentCount + 1];

// Made once and never released: the installing thread keeps it to its end.
AlternateSignalStack* installingThreadStack = nullptr;

void WriteDecimal(char* out, long value) {
  char digits[16];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  out[count] = '\0';
}

void FillRecord(int signal, const siginfo_t* info, const void* context, pid_t thread) {
  crashRecord.signal = signal;
  crashRecord.code = info != nullptr ? info->si_code : 0;
  crashRecord.senderPid = info != nullptr && info->si_code <= 0 ? info->si_pid : 0;
  crashRecord.faultAddress = info != nullptr ? reinterpret_cast<uint64_t>(info->si_addr) : 0;
  crashRecord.threadId = thread;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  crashRecord.secondsSinceEpoch = now.tv_sec;
  if (context != nullptr) {
    std::memcpy(crashRecord.registers, static_cast<const ucontext_t*>(context)->uc_mcontext.gregs,
                sizeof crashRecord.registers);
  }
}

// The child execs at once: _Fork runs no fork handlers, which could take locks the crashed
// process holds. The helper must be let to trace us before it starts: a desktop under Yama's
// ptrace rules lets a process trace only its descendants, unless the tracee names it. The record
// goes through the pipe, in one write (it is smaller than PIPE_BUF), so that even a helper that
// may not trace us at all can tell of the signal, the fault and the registers.
// Null once the helper has reported; else why it could not, for the report the handler writes
// itself.
const char* RunHelper() {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return "no pipe could be made for the crash helper";
  WriteDecimal(helperPid, getpid());
  // An ignored SIGCHLD would let the system reap the helper before we could hear how it ended.
  struct sigaction byDefault{};
  byDefault.sa_handler = SIG_DFL;
  sigaction(SIGCHLD, &byDefault, nullptr);
  const pid_t helper = _Fork();
  if (helper == 0) {
    if (pipeEnds[0] == kCrashHelperRecordFd) {
      fcntl(kCrashHelperRecordFd, F_SETFD, 0);
    } else {
      dup2(pipeEnds[0], kCrashHelperRecordFd);
    }
    close_range(kCrashHelperRecordFd + 1, ~0U, 0);
    // The crashing signal is blocked in the handler, and a blocked mask survives exec; so does
    // an ignored SIGALRM, which would keep the time limit from ending the helper.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    sigaction(SIGALRM, &byDefault, nullptr);
    alarm(kCrashHelperTimeLimitSeconds);
    execve("/proc/self/exe", helperArguments, environ);
    _exit(127);
  }
  close(pipeEnds[0]);
  if (helper > 0) {
    prctl(PR_SET_PTRACER, helper, 0, 0, 0);
    if (write(pipeEnds[1], &crashRecord, sizeof crashRecord) < 0) {
      // The helper has gone already; waiting for it below returns at once.
    }
  }
  close(pipeEnds[1]);
  if (helper < 0) return "no process could be started for the crash helper";
  int status = 0;
  while (waitpid(helper, &status, 0) < 0) {
    if (errno != EINTR) return "the crash helper was lost";
  }
  const bool reported =
      WIFEXITED(status) && (WEXITSTATUS(status) == kCrashHelperWrote || WEXITSTATUS(status) == kCrashHelperPrinted);
  if (reported) return nullptr;
  return WIFSIGNALED(status) ? "the crash helper ended by a signal" : "the crash helper could not run";
}

// The signal comes again with its default action once the handler returns: a fault by running
// the instruction again, any signal by the one queued here, so the process ends as it would have
// without us, core dump included.
void EndWithSignal(int signal, pid_t thread) {
  struct sigaction byDefault{};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
  syscall(SYS_tgkill, getpid(), thread, signal);
}

void OnCrash(int signal, siginfo_t* info, void* context) {
  const pid_t thread = gettid();
  pid_t nobody = 0;
  if (!reportingThread.compare_exchange_strong(nobody, thread)) {
    for (;;) pause();
  }
  FillRecord(signal, info, context, thread);
  if (const char* whyAlone = RunHelper()) {
    WriteCrashReportFromHandler(helperFolder.c_str(), helperProgram.c_str(), crashRecord, whyAlone);
  }
  EndWithSignal(signal, thread);
}

void PrepareHelper() {
  helperProgram = ProgramName();
  helperFolder = CrashReportFolder();
  char* const arguments[] = {helperProgram.data(), const_cast<char*>(kCrashHelperOption), helperPid,
                             helperFolder.data(), nullptr};
  static_assert(std::size(arguments) == std::size(helperArguments));
  std::copy(std::begin(arguments), std::end(arguments), helperArguments);
  crashRecord.log = &GetRecentLog();
  crashRecord.values = &GetCrashValues();
  crashRecord.threadNames = &GetThreadNames();
}

}  // namespace

void RunCrashHelperIfAsked(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], kCrashHelperOption) == 0) {
    _exit(RunCrashHelper(argc, argv));
  }
}

void InstallCrashHandler() {
  PrepareHelper();
  if (installingThreadStack == nullptr) installingThreadStack = new AlternateSignalStack();

  struct sigaction action{};
  action.sa_sigaction = &OnCrash;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  // No second crash signal interrupts the handler (one would end the process at once), and a
  // helper gone before it read its pipe does not end us with SIGPIPE.
  sigemptyset(&action.sa_mask);
  for (const int signal : kHandledSignals) sigaddset(&action.sa_mask, signal);
  sigaddset(&action.sa_mask, SIGPIPE);
  for (const int signal : kHandledSignals) sigaction(signal, &action, nullptr);
}

void InstallCrashHandler(int argc, char** argv) {
  RunCrashHelperIfAsked(argc, argv);
  InstallCrashHandler();
}

}  // namespace vyr::debug
