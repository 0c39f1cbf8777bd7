// The CP/M runner on programs assembled by the build: its output, and its verdict in the exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct ZexRun {
  int exitCode = -1;
  std::string output;  // standard output and standard error
};

ZexRun RunZex(const std::string& arguments) {
  const std::string command = std::string(ZEX_PATH) + " " + arguments + " 2>&1";
  ZexRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[256];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = pclose(pipe);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

const std::string kPrograms = CPM_PROGRAMS;

TEST(Zex, KnownAnswerProgramRunsToItsWarmBoot) {
  const ZexRun run = RunZex(kPrograms + "/cpm_checks.com");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("daa add ok\r\n"), std::string::npos);
  EXPECT_NE(run.output.find("ex (sp),hl ok\r\ndone\r\n"), std::string::npos);
  EXPECT_EQ(run.output.find("ERROR"), std::string::npos);
}

TEST(Zex, FailsOnErrorInTheOutputOnTheStepLimitAndOnBadArguments) {
  struct Case {
    std::string arguments;
    int exitCode;
    const char* printed;
  };
  const Case cases[] = {
      {kPrograms + "/cpm_error.com", 1, "check ERROR\r\n"},
      {"--steps 1000 " + kPrograms + "/cpm_checks.com", 1, "zex: no warm boot within 1000 steps"},
      {kPrograms + "/missing.com", 2, "zex: cannot open"},
      {"--steps 0 " + kPrograms + "/cpm_checks.com", 2, "usage: zex"},
      {"", 2, "usage: zex"},
  };
  for (const Case& c : cases) {
    const ZexRun run = RunZex(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.printed), std::string::npos) << c.arguments << "\n" << run.output;
  }
}

}  // namespace
