#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/io/test_files.h"
#include "tests/support/desktop.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = FARROWDELL_PROGRAM;
const fs::path kSnapshots = FARROWDELL_SNAPSHOTS;
constexpr double kTimeLimit = 60.0;  // seconds, for a start-up on a busy machine

std::string ReadText(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// One way to crash the program: where (the hook's name for it), the thread the report must name
// as crashed, and a function of ours that must be on that thread's stack.
struct CrashCase {
  const char* target;
  const char* thread;
  const char* function;
};

void PrintTo(const CrashCase& crash, std::ostream* out) { *out << crash.target; }

const CrashCase kCases[] = {
    {"main", "farrowdell", "MemoryWatchList::Poll"},
    {"68000-overflow", "Emulator_68K", "RecurseWithoutEnd"},
    {"sound", "Emulator_Z80_PSG_FM", "emulateSoundFrame"},
    {"sound-overflow", "Emulator_Z80_PSG_FM", "RecurseWithoutEnd"},
    {"audio", "SDLAudioC", "CrashByWritingNowhere"},
};

// The program as installed, with a state and a save folder of the run's own, SDL's offscreen
// video and silent audio, its output kept in a file.
class CrashedProgram : public ::testing::Test {
 protected:
  fs::path Reports() const { return folder_.Path() / "state/farrowdell/crashes"; }

  std::unique_ptr<test_support::BackgroundProcess> Start(const std::vector<std::string>& environment) {
    std::vector<std::string> entries{"XDG_STATE_HOME=" + (folder_ / "state"), "XDG_DATA_HOME=" + (folder_ / "data"),
                                     "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "DISPLAY",
                                     "WAYLAND_DISPLAY", "FARROWDELL_CRASH_TEST"};
    entries.insert(entries.end(), environment.begin(), environment.end());
    return std::make_unique<test_support::BackgroundProcess>(std::vector<std::string>{kProgram}, entries,
                                                             folder_ / "output.txt");
  }

  // Runs the program with the hook aimed at the target; its status as waitpid gives it.
  int Crash(const std::string& target) {
    const auto program = Start({"FARROWDELL_CRASH_TEST=" + target});
    int status = -1;
    EXPECT_TRUE(program->WaitForExit(kTimeLimit, status)) << target << " did not crash: " << Output();
    return status;
  }

  std::vector<fs::path> ReportFiles() const {
    std::vector<fs::path> reports;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(Reports(), error)) {
      if (entry.path().extension() == ".dmp") reports.push_back(entry.path());
    }
    return reports;
  }

  std::string Output() const { return ReadText(folder_ / "output.txt"); }

  test_files::TempFolder folder_;
};

class CrashInThread : public CrashedProgram, public ::testing::WithParamInterface<CrashCase> {};

// The report lies in the state folder, names the crashed thread and holds every thread with its
// registers and a symbolised stack, and the console's state; the program ended by its signal and
// said where the report went.
TEST_P(CrashInThread, LeavesAReportOfEveryThread) {
  const CrashCase& crash = GetParam();
  const int status = Crash(crash.target);
  ASSERT_TRUE(WIFSIGNALED(status)) << Output();
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);

  const std::vector<fs::path> files = ReportFiles();
  ASSERT_EQ(files.size(), 1u) << Output();
  fs::create_directories(kSnapshots);
  fs::copy_file(files.front(), kSnapshots / (std::string(crash.target) + ".dmp"), fs::copy_options::overwrite_existing);
  EXPECT_NE(Output().find("a crash report was written to " + files.front().string()), std::string::npos) << Output();

  const std::string report = ReadText(files.front());
  const std::string crashedThread = std::string("crashed thread: \\d+ \"") + crash.thread;
  for (const std::string& expected : {
           crashedThread,
           std::string(R"(build id: [0-9a-f]{40}\n)"),
           std::string(R"(  68000 PC: 0x[0-9a-f]{8}\n  68000 SR: 0x[0-9a-f]{4}\n  Z80 PC: 0x[0-9a-f]{4}\n)"
                       R"(  frame \(68000\): \d+\n  frame \(sound\): \d+\n  scene: \d+ \(\w+\)\n)"),
           std::string(R"(\nthread \d+ "Emulator_68K"( \(crashed\))?\n)"),
           std::string(R"(\nthread \d+ "Emulator_Z80_PSG_FM"( \(crashed\))?\n)"),
           std::string(R"(\nthread \d+ "SDLAudioP\d+"\n)"),
       }) {
    EXPECT_TRUE(std::regex_search(report, std::regex(expected))) << expected << "\n" << report;
  }

  // Every thread: its heading, its registers, at least one frame.
  std::smatch count;
  ASSERT_TRUE(std::regex_search(report, count, std::regex(R"(\nthreads: (\d+)\n)"))) << report;
  int threads = 0;
  for (size_t start = report.find("\n\nthread "); start != std::string::npos;
       start = report.find("\n\nthread ", start + 1)) {
    const std::string section = report.substr(start + 2, report.find("\n\n", start + 2) - start - 2);
    EXPECT_NE(section.find(" rip 0x"), std::string::npos) << section;
    EXPECT_NE(section.find("\n  #0   0x"), std::string::npos) << section;
    ++threads;
  }
  EXPECT_EQ(threads, std::stoi(count[1])) << report;

  const size_t crashed = report.find("(crashed)\n");
  ASSERT_NE(crashed, std::string::npos) << report;
  const std::string crashedStack = report.substr(crashed, report.find("\n\n", crashed) - crashed);
  EXPECT_NE(crashedStack.find(crash.function), std::string::npos) << crashedStack;
}

INSTANTIATE_TEST_SUITE_P(Threads, CrashInThread, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CrashCase>& info) {
                           std::string name = info.param.target;
                           std::erase(name, '-');
                           return name;
                         });

// The start after a crash says where the report is, on standard output (and in a notice, which
// the application's own tests see).
TEST_F(CrashedProgram, NextStartTellsWhereTheReportIs) {
  ASSERT_TRUE(WIFSIGNALED(Crash("68000")));
  const std::vector<fs::path> files = ReportFiles();
  ASSERT_EQ(files.size(), 1u) << Output();

  const auto program = Start({});
  const std::string told = "Please include its crash report when you report the problem: " + files.front().string();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kTimeLimit);
  while (Output().find(told) == std::string::npos && program->IsRunning() &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_NE(Output().find(told), std::string::npos) << Output();
  program->Signal(SIGTERM);
  int status = -1;
  EXPECT_TRUE(program->WaitForExit(kTimeLimit, status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Output();
}

}  // namespace
