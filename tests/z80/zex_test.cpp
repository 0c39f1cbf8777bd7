// The CP/M runner on programs assembled by the build and small ones made here: its output, and its
// verdict in the exit code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/io/test_files.h"
#include "tests/support/child_process.h"

namespace {

using test_support::ProgramRun;

// Puts ZEX_PATH in front of the arguments, so each case lists only its options and the program
// file.
ProgramRun RunZex(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), ZEX_PATH);
  return test_support::RunProgram(arguments);
}

// CPM_PROGRAMS is the folder of .com files the build assembled; cases append a file name to it.
const std::string kPrograms = CPM_PROGRAMS;

// With --expect the run only passes if the output holds "done\r\n"; the finds also check a line
// from the middle and the end, and that no check reported ERROR.
TEST(Zex, KnownAnswerProgramRunsToItsCompletionLine) {
  const ProgramRun run = RunZex({"--expect", "done\r\n", kPrograms + "/cpm_checks.com"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("daa add ok\r\n"), std::string::npos);
  EXPECT_NE(run.output.find("ex (sp),hl ok\r\ndone\r\n"), std::string::npos);
  EXPECT_EQ(run.output.find("ERROR"), std::string::npos);
}

// Exit code 1 means the run did not show the program worked; 2 means the runner refused the
// arguments or the file.
TEST(Zex, FailsEveryRunThatDidNotShowItsProgramWorkedAndEveryBadArgument) {
  test_files::TempFolder folder;
  // Writes the bytes under name in the temporary folder and returns that path.
  const auto program = [&](const char* name, std::vector<uint8_t> bytes) {
    test_files::WriteFileBytes(folder / name, bytes);
    return folder / name;
  };
  // LD DE,message; LD C,9; CALL 5; JP 0; message: "hi$" -- a run that stops short of its
  // completion line.
  const std::vector<uint8_t> hi = {0x11, 0x0B, 0x01, 0x0E, 0x09, 0xCD, 0x05, 0x00, 0xC3, 0x00, 0x00, 'h', 'i', '$'};

  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string printed;
  };
  // The hi program sits at CP/M's load address 0x0100, so its message after 11 code bytes is at
  // 0x010B; in the halt programs, HALT follows a one-byte DI or EI and so sits at 0x0101.
  const Case cases[] = {
      {{kPrograms + "/cpm_error.com"}, 1, "check ERROR\r\n"},
      {{"--steps", "1000", kPrograms + "/cpm_checks.com"}, 1, "zex: no warm boot within 1000 steps"},
      {{"--expect", "done\r\n", program("hi.com", hi)}, 1, "hi\nzex: the output does not hold 'done\r\n'"},
      {{program("jp0.com", {0xC3, 0x00, 0x00})}, 1, "zex: the program printed nothing"},
      {{program("di-halt.com", {0xF3, 0x76})}, 1, "zex: the program halted at 0x0101 with interrupts off"},
      {{program("ei-halt.com", {0xFB, 0x76})}, 1,
       "zex: the program halted at 0x0101 and nothing here raises an interrupt"},
      {{kPrograms + "/missing.com"}, 2, "zex: cannot load " + kPrograms + "/missing.com: No such file or directory"},
      {{folder.Path().string()}, 2, "Is a directory"},
      {{program("empty.com", {})}, 2, "the file is empty"},
      {{"--steps", "0", kPrograms + "/cpm_checks.com"}, 2, "zex: --steps needs a whole number of at least 1, not '0'"},
      {{"--steps", "-5", kPrograms + "/cpm_checks.com"}, 2,
       "zex: --steps needs a whole number of at least 1, not '-5'"},
      {{"--steps", "99999999999999999999", kPrograms + "/cpm_checks.com"}, 2, "not '99999999999999999999'"},
      {{}, 2, "usage: zex"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunZex(c.arguments);
    // back() needs a non-empty vector, so the case without arguments is shown with an empty name.
    const std::string shown = c.arguments.empty() ? "" : c.arguments.back();
    EXPECT_EQ(run.exitCode, c.exitCode) << shown << "\n" << run.output;
    EXPECT_NE(run.output.find(c.printed), std::string::npos) << shown << "\n" << run.output;
  }
}

}  // namespace
