/*
 * Runs fatal-message and crash-report checks in child processes through RunInChild, so a
 * deliberate stop or segmentation fault ends only the child while the parent inspects its exit
 * status and captured output. The fatal test checks that ErrorLine and the error stream write
 * their whole message, after any earlier ordinary output, before the child ends in failure. The
 * crash test deletes old reports beside the executable, crashes a child that installed the crash
 * handler, and then reads the single new report.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "vyr/debug/crash_handler.h"
#include "vyr/debug/debug.h"
#include "tests/support/child_process.h"

namespace {

using test_support::ChildResult;
using test_support::EndedInFailure;
using test_support::RunInChild;

TEST(Fatal, ErrorLineAndErrorStreamWriteTheWholeMessageThenStop) {
  const ChildResult line = RunInChild([] {
    vyr::debug::PrintLine("before");
    vyr::debug::ErrorLine("Keyboard::KeyDown() - Key out of range");
  });
  EXPECT_TRUE(EndedInFailure(line.status));
  // Earlier ordinary lines come first, and each message ends with exactly one newline.
  EXPECT_EQ(line.output, "before\nKeyboard::KeyDown() - Key out of range\n");

  const ChildResult stream = RunInChild([] {
    // A log line ended with end lets the child carry on, since the error line after it also
    // appears.
    vyr::debug::log << "progress " << 42 << vyr::debug::end;
    vyr::debug::error << "Buffer::Lock() - " << "already locked" << vyr::debug::end;
  });
  EXPECT_TRUE(EndedInFailure(stream.status));
  EXPECT_EQ(stream.output, "progress 42\nBuffer::Lock() - already locked\n");
}

TEST(CrashHandler, CrashLeavesReportBesideTheExecutable) {
  namespace fs = std::filesystem;
  // The report is looked for in the directory of the running test binary, found through Linux's
  // /proc/self/exe link.
  const fs::path executable = fs::read_symlink("/proc/self/exe");
  // Report names are the executable name, an underscore, eight digits, an underscore, six digits
  // and ".dmp".
  const std::regex reportName(executable.filename().string() + "_\\d{8}_\\d{6}\\.dmp");
  auto reports = [&] {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(executable.parent_path())) {
      if (std::regex_match(entry.path().filename().string(), reportName)) found.push_back(entry.path());
    }
    return found;
  };
  // Clearing earlier reports first is what lets the check below expect exactly one file.
  for (const auto& stale : reports()) fs::remove(stale);

  const ChildResult crash = RunInChild([] {
    vyr::debug::InstallCrashHandler();
    // An address in the never-mapped first page, but not null (the sanitizers catch a null store).
    // The address goes through a volatile so the compiler cannot see (and warn about) the store.
    volatile uintptr_t nowhere = 0x10;
    *reinterpret_cast<volatile int*>(nowhere) = 1;
  });
  // ASSERT rather than EXPECT, because WTERMSIG only has meaning when the child ended by a signal.
  ASSERT_TRUE(WIFSIGNALED(crash.status));
  EXPECT_EQ(WTERMSIG(crash.status), SIGSEGV);  // the process still ends by its signal

  const auto found = reports();
  ASSERT_EQ(found.size(), 1u);
  std::stringstream text;
  text << std::ifstream(found[0]).rdbuf();
  EXPECT_NE(text.str().find("SIGSEGV"), std::string::npos) << text.str();
  // 0x10 is the address the child stored to.
  EXPECT_NE(text.str().find("fault address: 0x10"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("thread: main"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("backtrace:"), std::string::npos) << text.str();
  // Removed so the next run starts with no report in place.
  fs::remove(found[0]);
}

}  // namespace
