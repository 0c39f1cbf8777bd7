// level-search --rekey as a user runs it: a script keyed to frames comes back keyed to the game's
// clock, and plays the same.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/io/test_files.h"
#include "tests/support/child_process.h"

namespace {

void WriteText(const std::string& path, const std::string& text) {
  test_files::WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string ReadText(const std::string& path) {
  const std::vector<uint8_t> bytes = test_files::ReadFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

std::string LastLine(const std::string& output) {
  const size_t end = output.find_last_not_of('\n');
  return output.substr(output.rfind('\n', end) + 1, end - output.rfind('\n', end));
}

// A new game from the title, then a run and a jump in the first level.
TEST(LevelSearch, RekeysAFrameKeyedScriptToTheGamesClockAndItPlaysTheSame) {
  test_files::TempFolder folder;
  const std::string frames = folder / "frames.input", keyed = folder / "keyed.input";
  WriteText(frames, "# a new game\n1 -\n220 START\n225 -\n460 RIGHT\n470 RIGHT+A\n490 RIGHT\n520 -\n");
  const test_support::ProgramRun rekey =
      test_support::RunProgram({LEVEL_SEARCH_PATH, "--rekey", frames, "--out", keyed});
  ASSERT_EQ(rekey.exitCode, 0) << rekey.output;
  const std::string text = ReadText(keyed);
  // The title (scene 2) counts the frames it has been shown, the level (scene 4) its frames of play.
  EXPECT_TRUE(std::regex_match(text, std::regex("# a new game\n1 -\n2\\+[0-9]+ START\n2\\+[0-9]+ -\n"
                                                "4:[0-9]+(\\+[0-9]+)? RIGHT\n4:[0-9]+ RIGHT\\+A\n4:[0-9]+ RIGHT\n"
                                                "4:[0-9]+ -\n")))
      << text;

  std::vector<std::string> last;
  for (const std::string& script : {frames, keyed}) {
    const test_support::ProgramRun run =
        test_support::RunProgram({HEADLESS_PATH, "--frames", "600", "--input", script});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    last.push_back(LastLine(run.output));
  }
  EXPECT_EQ(last[0], last[1]);
}

}  // namespace
