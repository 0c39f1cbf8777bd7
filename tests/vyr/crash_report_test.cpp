#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/io/test_files.h"
#include "tests/support/child_process.h"
#include "vyr/debug/crash_folder.h"
#include "vyr/debug/crash_handler.h"
#include "vyr/debug/crash_values.h"
#include "vyr/debug/debug.h"
#include "vyr/debug/forced_crash.h"
#include "vyr/thread/thread.h"

namespace {

namespace fs = std::filesystem;
using test_support::ChildResult;

using vyr::debug::forced_crash::CrashByWritingNowhere;
using vyr::debug::forced_crash::RecurseWithoutEnd;

// A thread of ours (named longer than the system keeps) that runs the body and is joined.
class ThreadOfOurs : public vyr::thread::Thread {
 public:
  ThreadOfOurs(const char* name, void (*body)()) : Thread(name), body_(body) {}

  static void RunToItsEnd(const char* name, void (*body)()) {
    ThreadOfOurs thread(name, body);
    thread.Run();
    thread.Join();
  }

 protected:
  void Entry() override { body_(); }

 private:
  void (*body_)();
};

std::string ReadText(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// A process whose crash handler reports into a state folder of the test's own.
class CrashReport : public ::testing::Test {
 protected:
  fs::path Folder() const { return state_.Path() / "farrowdell/crashes"; }

  // Runs the body in a child with the handler installed; standard output and error are captured
  // (the helper says where the report is on standard error).
  ChildResult CrashInChild(const std::function<void()>& body) {
    return test_support::RunCapturingChild(
        [&] {
          setenv("XDG_STATE_HOME", state_.Path().c_str(), 1);
          vyr::debug::InstallCrashHandler();
          body();
        },
        true);
  }

  std::vector<fs::path> Reports() const {
    static const std::regex kName(R"(.+_\d{8}_\d{6}(_\d+)?\.dmp)");
    std::vector<fs::path> reports;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(Folder(), error)) {
      if (std::regex_match(entry.path().filename().string(), kName)) reports.push_back(entry.path());
    }
    std::sort(reports.begin(), reports.end());
    return reports;
  }

  // The one report a single crash left.
  std::string OnlyReport() const {
    const std::vector<fs::path> reports = Reports();
    EXPECT_EQ(reports.size(), 1u);
    return reports.empty() ? std::string() : ReadText(reports.front());
  }

  // The part of a report about the thread whose heading holds the text: from the heading to the
  // next empty line.
  static std::string ThreadSection(const std::string& report, const std::string& text) {
    for (size_t start = 0; (start = report.find("\nthread ", start)) != std::string::npos;) {
      const size_t headingEnd = report.find('\n', start + 1);
      if (report.substr(start, headingEnd - start).find(text) != std::string::npos) {
        return report.substr(start + 1, report.find("\n\n", start + 1) - start - 1);
      }
      start = headingEnd;
    }
    return {};
  }

  test_files::TempFolder state_;
};

TEST_F(CrashReport, NamesFromTheUtcTimeWithASerialForTheSameSecond) {
  struct Case {
    int64_t seconds;
    int serial;
    const char* name;
  };
  const Case cases[] = {
      {1772442303, 1, "farrowdell_20260302_090503.dmp"},  // 09:05:03 UTC, 2 March 2026
      {1797244015, 1, "farrowdell_20261214_102655.dmp"},  // 10:26:55 UTC, 14 December 2026
      {951782400, 1, "farrowdell_20000229_000000.dmp"},   // a leap day
      {1772442303, 2, "farrowdell_20260302_090503_2.dmp"},
      {1772442303, 13, "farrowdell_20260302_090503_13.dmp"},
  };
  for (const Case& c : cases) EXPECT_EQ(vyr::debug::CrashReportName("farrowdell", c.seconds, c.serial), c.name);
}

// The main thread faults while another thread waits: the report names the crashed thread and
// holds both with registers and symbolised stacks, the fault and its mapping, the build, the
// registered values and the lines logged; the process still ends by its signal, and the next
// start hears of the report once.
TEST_F(CrashReport, FaultLeavesAReportOfEveryThread) {
  const ChildResult crash = CrashInChild([] {
    static const uint32_t kAnswer = 0x1234;
    static const uint8_t kScene = 2;
    static const char* const kScenes[] = {"none", "boot", "title"};
    vyr::debug::ShowInCrashReports("answer", kAnswer, vyr::debug::CrashValueFormat::Hex);
    vyr::debug::ShowInCrashReports("scene", kScene, vyr::debug::CrashValueFormat::Decimal, kScenes);
    vyr::debug::PrintLine("a line logged before the crash");
    std::atomic<bool> waiting{false};
    std::thread waiter([&waiting] {
      pthread_setname_np(pthread_self(), "waiter");
      waiting = true;
      pause();
    });
    while (!waiting) std::this_thread::yield();
    CrashByWritingNowhere();
    waiter.join();
  });
  ASSERT_TRUE(WIFSIGNALED(crash.status)) << crash.output;
  EXPECT_EQ(WTERMSIG(crash.status), SIGSEGV);

  const std::string report = OnlyReport();
  EXPECT_NE(crash.output.find("a crash report was written to " + Reports().front().string()), std::string::npos)
      << crash.output;
  for (const char* expected : {
           R"(build id: [0-9a-f]{40}\n)",
           R"(signal: SIGSEGV \(invalid memory access\), address not mapped\n)",
           R"(fault address: 0x0000000000000010, not mapped;)",
           R"(crashed thread: \d+ "crash_report_te"\n)",
           R"(  answer: 0x00001234\n  scene: 2 \(title\)\n)",
           R"(  a line logged before the crash\n)",
           R"(threads: 2\n)",
           R"(code around the crashed thread's rip)",
           R"(modules: \d+\n)",
       }) {
    EXPECT_TRUE(std::regex_search(report, std::regex(expected))) << expected << "\n" << report;
  }
  const std::string crashed = ThreadSection(report, "(crashed)");
  EXPECT_NE(crashed.find("\"crash_report_te\""), std::string::npos) << report;
  EXPECT_TRUE(std::regex_search(crashed, std::regex(R"(rip 0x[0-9a-f]{16})"))) << crashed;
  EXPECT_TRUE(std::regex_search(crashed, std::regex(R"(#0 +0x[0-9a-f]+ crash_report_tests\+0x[0-9a-f]+ )"
                                                    R"(vyr::debug::forced_crash::CrashByWritingNowhere\(\))")))
      << crashed;
  const std::string waiter = ThreadSection(report, "\"waiter\"");
  EXPECT_NE(waiter.find(" rsp 0x"), std::string::npos) << waiter;
  EXPECT_NE(waiter.find("pause"), std::string::npos) << waiter;

  // File and line from the test's own debug information (it is built with it), and from the C
  // library's separate debug file, found by its build id, where that is installed.
  EXPECT_TRUE(
      std::regex_search(crashed, std::regex(R"(CrashByWritingNowhere\(\)\+0x[0-9a-f]+ at \S+/forced_crash\.h:\d+)")))
      << crashed;
  std::smatch libc;
  ASSERT_TRUE(std::regex_search(report, libc, std::regex(R"(/libc\.so\.6 build id ([0-9a-f]{2})([0-9a-f]+)\n)")));
  if (fs::exists("/usr/lib/debug/.build-id/" + libc[1].str() + "/" + libc[2].str() + ".debug")) {
    EXPECT_TRUE(std::regex_search(waiter, std::regex(R"( libc\.so\.6\+0x[0-9a-f]+ \S+ at \S+\.c:\d+\n)")))
        << waiter;
  }

  setenv("XDG_STATE_HOME", state_.Path().c_str(), 1);
  EXPECT_EQ(vyr::debug::TakeUnannouncedCrashReports(), std::vector<std::string>{Reports().front().string()});
  EXPECT_TRUE(vyr::debug::TakeUnannouncedCrashReports().empty());
  unsetenv("XDG_STATE_HOME");
}

// Threads that crash together leave one whole report: the first to crash is reported; the other
// waits in the handler (where the report shows it, or, had the helper stopped it a moment
// before, just short of its fault) and makes no report of its own.
TEST_F(CrashReport, ThreadsCrashingTogetherLeaveOneWholeReport) {
  const ChildResult crash = CrashInChild([] {
    std::atomic<int> ready{0};
    auto crashTogether = [&ready](const char* name) {
      pthread_setname_np(pthread_self(), name);
      ++ready;
      while (ready.load() < 2) {
      }
      CrashByWritingNowhere();
    };
    std::thread first(crashTogether, "first");
    std::thread second(crashTogether, "second");
    first.join();
    second.join();
  });
  ASSERT_TRUE(WIFSIGNALED(crash.status)) << crash.output;
  EXPECT_EQ(WTERMSIG(crash.status), SIGSEGV);
  const std::string report = OnlyReport();
  std::smatch crashed;
  ASSERT_TRUE(std::regex_search(report, crashed, std::regex(R"re(crashed thread: \d+ "(first|second)"\n)re")))
      << report;
  const std::string other = ThreadSection(report, crashed[1] == "first" ? "\"second\"" : "\"first\"");
  EXPECT_NE(other.find(" rip 0x"), std::string::npos) << report;
  EXPECT_NE(other.find("\n  #0   0x"), std::string::npos) << report;
  EXPECT_NE(report.find("threads: 3\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\nmodules: "), std::string::npos) << report;
}

// A fault at memory that is there shows that memory and why it may not be written.
TEST_F(CrashReport, FaultAtReadOnlyMemoryShowsItsBytes) {
  const ChildResult crash = CrashInChild([] {
    const long page = sysconf(_SC_PAGESIZE);
    void* memory = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) _exit(3);
    std::memset(memory, 0xab, page);
    mprotect(memory, page, PROT_READ);
    *static_cast<volatile uint8_t*>(memory) = 1;
  });
  ASSERT_TRUE(WIFSIGNALED(crash.status)) << crash.output;
  const std::string report = OnlyReport();
  for (const char* expected : {
           R"(signal: SIGSEGV \(invalid memory access\), access not allowed by the mapping\n)",
           R"(fault address: 0x[0-9a-f]{16}, in 0x[0-9a-f]+-0x[0-9a-f]+ r--p \(anonymous\)\n)",
       }) {
    EXPECT_TRUE(std::regex_search(report, std::regex(expected))) << expected << "\n" << report;
  }
  const size_t around = report.find("memory around the fault address 0x");
  ASSERT_NE(around, std::string::npos) << report;
  const std::string memory = report.substr(around, report.find("\n\n", around) - around);
  EXPECT_TRUE(std::regex_search(memory, std::regex(R"(\n  0x[0-9a-f]{16}:( ab){16}\n)"))) << memory;
}

// A thread of ours that runs out of stack still reports, on its spare signal stack.
TEST_F(CrashReport, StackOverflowInAThreadOfOurs) {
  const ChildResult crash = CrashInChild([] {
    ThreadOfOurs::RunToItsEnd("Overflowing_emulation", [] { RecurseWithoutEnd(0); });
  });
  ASSERT_TRUE(WIFSIGNALED(crash.status)) << crash.output;
  EXPECT_EQ(WTERMSIG(crash.status), SIGSEGV);
  const std::string report = OnlyReport();
  EXPECT_TRUE(std::regex_search(report, std::regex(R"(crashed thread: \d+ "Overflowing_emulation"\n)"))) << report;
  EXPECT_NE(report.find("where no stack is left: a stack overflow"), std::string::npos) << report;
  const std::string crashed = ThreadSection(report, "\"Overflowing_emulation\" (crashed)");
  EXPECT_NE(crashed.find("RecurseWithoutEnd"), std::string::npos) << crashed;
  // The recursion's innermost frames, how many more, and the outermost ones, where it began.
  EXPECT_TRUE(std::regex_search(crashed, std::regex(R"(\n  \.\.\. \d+ frames not shown\n)"))) << crashed;
  EXPECT_NE(crashed.find("vyr::thread::Thread::Start"), std::string::npos) << crashed;
}

// A fatal report ends in abort(): the report holds the message, and the status is SIGABRT's.
TEST_F(CrashReport, FatalErrorLeavesItsMessageInTheReport) {
  const ChildResult crash = CrashInChild([] { vyr::debug::ErrorLine("Thing::Do() - it could not be done"); });
  ASSERT_TRUE(WIFSIGNALED(crash.status)) << crash.output;
  EXPECT_EQ(WTERMSIG(crash.status), SIGABRT);
  const std::string report = OnlyReport();
  EXPECT_NE(report.find("signal: SIGABRT (abort), sent by the process itself"), std::string::npos) << report;
  EXPECT_NE(report.find("  Thing::Do() - it could not be done\n"), std::string::npos) << report;
  EXPECT_NE(ThreadSection(report, "(crashed)").find("abort"), std::string::npos) << report;
}

// Crashes in the same second each get a whole report of their own, and files already there keep
// their contents.
TEST_F(CrashReport, SeveralCrashesInOneSecondEachLeaveAWholeReport) {
  const std::string program = vyr::debug::ProgramName();
  fs::create_directories(Folder());
  const int64_t now = std::time(nullptr);
  for (int64_t second = now; second < now + 3; ++second) {
    std::ofstream(Folder() / vyr::debug::CrashReportName(program, second)) << "taken";
  }
  std::vector<pid_t> crashes;
  for (int i = 0; i < 3; ++i) {
    const pid_t child = fork();
    if (child == 0) {
      setenv("XDG_STATE_HOME", state_.Path().c_str(), 1);
      vyr::debug::InstallCrashHandler();
      CrashByWritingNowhere();
      _exit(0);
    }
    crashes.push_back(child);
  }
  for (const pid_t child : crashes) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
  }

  const std::vector<fs::path> reports = Reports();
  ASSERT_EQ(reports.size(), 6u);
  int taken = 0;
  for (const fs::path& report : reports) {
    const std::string text = ReadText(report);
    if (text == "taken") {
      ++taken;
    } else {
      EXPECT_TRUE(text.starts_with("Crash report of ")) << report;
      EXPECT_NE(text.find("\nmodules: "), std::string::npos) << report;
    }
  }
  EXPECT_EQ(taken, 3);
}

// The folder keeps the 20 newest reports; other files and links with a report's name stay.
TEST_F(CrashReport, KeepsTheTwentyNewest) {
  fs::create_directories(Folder());
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  for (int i = 0; i < 25; ++i) {
    const fs::path report = Folder() / vyr::debug::CrashReportName("farrowdell", 1700000000 + i);
    std::ofstream(report) << "old";
    fs::last_write_time(report, old + std::chrono::minutes(i));
  }
  std::ofstream(Folder() / "notes.txt") << "mine";
  const fs::path elsewhere = state_.Path() / "elsewhere.txt";
  std::ofstream(elsewhere) << "not a report";
  const fs::path link = Folder() / vyr::debug::CrashReportName("farrowdell", 1600000000);
  fs::create_symlink(elsewhere, link);

  const ChildResult crash = CrashInChild(CrashByWritingNowhere);
  ASSERT_TRUE(WIFSIGNALED(crash.status)) << crash.output;

  std::vector<fs::path> reports = Reports();
  std::erase(reports, link);
  ASSERT_EQ(reports.size(), 20u);
  // The six oldest went; the new one is there.
  EXPECT_FALSE(fs::exists(Folder() / vyr::debug::CrashReportName("farrowdell", 1700000005)));
  EXPECT_TRUE(fs::exists(Folder() / vyr::debug::CrashReportName("farrowdell", 1700000006)));
  EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                          [](const fs::path& report) { return ReadText(report).starts_with("Crash report of "); }),
            1);
  EXPECT_TRUE(fs::exists(Folder() / "notes.txt"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadText(elsewhere), "not a report");
}

// A helper that may not trace the crashed process (as under a stricter ptrace rule than ours)
// still writes what the handler passed on: the signal, the fault, the crashed thread and its
// registers, with the reason for the rest.
TEST_F(CrashReport, HelperThatMayNotTraceStillReportsTheSignalAndRegisters) {
  if (getuid() != 0) GTEST_SKIP() << "needs root, to run the crash as a user who may not trace it";
  fs::permissions(state_.Path(), fs::perms::all);
  const ChildResult crash = CrashInChild([] {
    constexpr uid_t kNobody = 65534;
    // A process that is not dumpable may not be traced without privileges, even by its own user.
    if (prctl(PR_SET_DUMPABLE, 0) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
    CrashByWritingNowhere();
  });
  ASSERT_TRUE(WIFSIGNALED(crash.status)) << crash.output;
  EXPECT_EQ(WTERMSIG(crash.status), SIGSEGV);
  const std::string report = OnlyReport();
  for (const char* expected : {
           R"(signal: SIGSEGV \(invalid memory access\), address not mapped\n)",
           R"(fault address: 0x0000000000000010, what is mapped there is not known\n)",
           R"(\nthread \d+ "crash_report_te" \(crashed\)\n  could not attach: Operation not permitted( \(.+\))?\n)",
           R"( rip 0x[0-9a-f]{16})",
           R"(\n  #0   0x[0-9a-f]{16})",
       }) {
    EXPECT_TRUE(std::regex_search(report, std::regex(expected))) << expected << "\n" << report;
  }
}

// When no helper can run (here its program cannot even be loaded: the crashed process may map no
// more memory), the crashed process writes what its handler knows itself, and the next start
// hears of that report all the same.
TEST_F(CrashReport, WithoutAHelperTheHandlerWritesWhatItKnows) {
  const int64_t before = std::time(nullptr);
  const ChildResult crash = CrashInChild([] {
    ThreadOfOurs::RunToItsEnd("Crashing_without_helper", [] {
      const rlimit noMoreMemory{0, RLIM_INFINITY};
      if (setrlimit(RLIMIT_AS, &noMoreMemory) != 0) _exit(3);
      CrashByWritingNowhere();
    });
  });
  const int64_t after = std::time(nullptr);
  ASSERT_TRUE(WIFSIGNALED(crash.status)) << crash.output;
  EXPECT_EQ(WTERMSIG(crash.status), SIGSEGV);
  const std::string report = OnlyReport();
  // Named from the crash's UTC time as the helper names its reports.
  const std::string name = Reports().front().filename().string();
  bool namedByTime = false;
  for (int64_t second = before; second <= after; ++second) {
    namedByTime |= name == vyr::debug::CrashReportName(vyr::debug::ProgramName(), second);
  }
  EXPECT_TRUE(namedByTime) << name;
  for (const char* expected : {
           R"(^Crash report of crash_report_tests \d+(\.\d+)+\n)",
           R"(\nwritten by the crashed process itself, as the crash helper (ended by a signal|could not run): )",
           R"(\nsignal: SIGSEGV \(invalid memory access\), address not mapped\n)",
           R"(\nfault address: 0x0000000000000010\n)",
           R"(\ncrashed thread: \d+ "Crashing_without_helper"\n)",
           R"(\nthread \d+ "Crashing_without_helper" \(crashed\)\n     rax 0x[0-9a-f]{16}    rbx )",
           R"( rip 0x[0-9a-f]{16} eflags 0x[0-9a-f]{16}\n)",
           R"(\n  #0   0x[0-9a-f]{16}\n)",
       }) {
    EXPECT_TRUE(std::regex_search(report, std::regex(expected))) << expected << "\n" << report;
  }
  EXPECT_NE(crash.output.find("a crash report was written to " + Reports().front().string()), std::string::npos)
      << crash.output;
  setenv("XDG_STATE_HOME", state_.Path().c_str(), 1);
  EXPECT_EQ(vyr::debug::TakeUnannouncedCrashReports(), std::vector<std::string>{Reports().front().string()});
  unsetenv("XDG_STATE_HOME");
}

// Started by hand rather than by a crashing parent, the helper does nothing.
TEST_F(CrashReport, HelperRefusesToRunWithoutACrash) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const test_support::ProgramRun run =
      test_support::RunProgram({self, "--crash-report-helper", std::to_string(getpid()), Folder().string()});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("is for the program itself, after it has crashed"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(Folder()));
}

}  // namespace
