// The whole game by input scripts: each level from its start to its great lantern (its script
// enters the level's password on the title, then plays; the plays were found by a search over
// inputs and are kept as they are), the passwords themselves, and the ending after the last
// level. Every run holds the game to the real console's rules and serves its saves.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/cartridge/game_run.h"
#include "tests/io/test_files.h"

namespace {

using namespace cartridge_test;

// From the great lantern to the next level's card: the fanfare, the firefly tally and the fades.
constexpr uint32_t kToNextCard = 520;

struct LevelCase {
  const char* script;
  uint8_t index;
  uint32_t pictureFrame;   // a frame of play worth a look
  uint32_t litBy;          // the frame by which the script has lit the great lantern on this console
};

// The scripts are keyed to the game's own clock, and would play the same on a console whose loads
// take longer; the frames here are this console's.
const LevelCase kLevels[] = {
    {"level1.input", 0, 960, 1305},  {"level2.input", 1, 1380, 1793}, {"level3.input", 2, 1390, 1805},
    {"level4.input", 3, 1500, 2025}, {"level5.input", 4, 1770, 2469}, {"level6.input", 5, 1200, 2957},
    {"level7.input", 6, 1200, 2133}, {"level8.input", 7, 2150, 3013},
};

class CartridgeLevel : public ::testing::TestWithParam<LevelCase> {};

// The script reaches the great lantern; the tally and the save follow, and the next level's card
// (the ending, after the last, with the last level still the one last played) comes up. CONTINUE
// would start the next level (after the last, the first again) with the fireflies gathered.
TEST_P(CartridgeLevel, ItsScriptPlaysItFromItsStartToItsGreatLantern) {
  const LevelCase& level = GetParam();
  const std::string script = Script(level.script);
  const uint32_t end = level.litBy + kToNextCard;
  const std::string picture = Snapshot("level" + std::to_string(level.index + 1) + ".png");
  test_files::TempFolder saves;
  const GameRun run = PlayCartridge({"--frames", std::to_string(end), "--save-dir", saves.Path(), "--png-at",
                                     std::to_string(level.pictureFrame) + ":" + picture},
                                    script);
  ASSERT_TRUE(run.completed) << run.output;
  ExpectNoFault(run);
  ReportWorstFrame(run);
  const bool last = level.index + 1 == 8;
  EXPECT_EQ(run.Byte(kStatusScene), last ? kSceneEnding : kSceneIntro);
  EXPECT_EQ(run.Byte(kStatusLevel), last ? level.index : level.index + 1);
  EXPECT_EQ(run.Byte(kStatusCleared), 1);
  EXPECT_GT(run.Word(kFirefliesGame), 0);
  EXPECT_GE(ColourCount(picture), 16u);

  const SaveSlot slot = SavedSlot(saves.Path());
  const uint8_t next = last ? 0 : level.index + 1;
  EXPECT_EQ(slot.levelIdx, next);
  EXPECT_EQ(slot.levelAddr, ImageLong(kLevelTable + 4 * next));
  EXPECT_EQ(slot.firefliesGame, run.Word(kFirefliesGame));
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, CartridgeLevel, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                           return "Level" + std::to_string(info.param.index + 1);
                         });

struct PasswordCase {
  const char* word;
  int level;   // -1: refused
};

// A level's word takes the game to that level's card; any other word is refused with a message,
// leaves the letters for another try, and B goes back to the title.
TEST(CartridgePassword, EachLevelsWordOpensItAndAnyOtherIsRefused) {
  const PasswordCase cases[] = {{"MOSS", 0}, {"STAR", 3}, {"MIRE", 7}, {"MOSX", -1}, {"ZZZZ", -1}};
  for (const PasswordCase& test : cases) {
    uint32_t start = 0;
    std::string script = PasswordInput(test.word, start);
    if (test.level < 0) {
      const GameRun refused = PlayCartridge({"--frames", std::to_string(start + 60)}, script);
      ASSERT_TRUE(refused.completed) << refused.output;
      EXPECT_EQ(refused.Byte(kStatusScene), kScenePassword) << test.word;
      EXPECT_EQ(refused.Byte(kStatusRefusals), 1) << test.word;
      EXPECT_EQ(refused.Byte(kStatusMenu), 3) << "the last letter stays chosen";
      script += std::to_string(start + 60) + " B\n" + std::to_string(start + 62) + " -\n";
    }
    const GameRun run = PlayCartridge({"--frames", std::to_string(start + 200)}, script);
    ASSERT_TRUE(run.completed) << run.output;
    ExpectNoFault(run);
    EXPECT_EQ(run.Byte(kStatusScene), test.level < 0 ? kSceneTitle : kSceneIntro) << test.word;
    if (test.level >= 0) {
      EXPECT_EQ(run.Byte(kStatusLevel), test.level) << test.word;
    }
  }
}

// After the last great lantern: the ending, with the fireflies gathered, the credits, and the
// title again once they have rolled and START is pressed.
TEST(CartridgeEnding, TheLastGreatLanternLeadsToTheCreditsAndBackToTheTitle) {
  std::string script = Script("level8.input");
  const uint32_t ending = kLevels[7].litBy + kToNextCard;
  const uint32_t rolled = ending + 1900;
  script += std::to_string(rolled) + " START\n" + std::to_string(rolled + 4) + " -\n";
  const GameRun run = PlayCartridge({"--frames", std::to_string(rolled + 120), "--png-at",
                                     std::to_string(ending + 450) + ":" + Snapshot("ending.png"), "--png-at",
                                     std::to_string(ending + 1400) + ":" + Snapshot("credits.png")},
                                    script);
  ASSERT_TRUE(run.completed) << run.output;
  ReportWorstFrame(run);
  ExpectNoFault(run);
  EXPECT_EQ(run.Byte(kStatusScene), kSceneTitle);
  EXPECT_EQ(run.Byte(kStatusGuardianHits), 3);
  EXPECT_EQ(run.Byte(kStatusGuardian), kGuardianBeaten);
  EXPECT_GT(run.Word(kFirefliesGame), 0);
  EXPECT_GE(ColourCount(Snapshot("ending.png")), 16u);
  EXPECT_GE(ColourCount(Snapshot("credits.png")), 16u);
}

}  // namespace
