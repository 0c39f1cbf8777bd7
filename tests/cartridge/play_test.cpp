// The cartridge played through the headless runner: the title, the first level, saving at a
// lantern and continuing from it, and what becomes of a hero who is hurt. The checks are on what
// the game does (its status block, the save interface's counters, the save file), not on exact
// pictures.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cartridge/cartridge_image.h"
#include "tests/cartridge/game_run.h"
#include "tests/io/test_files.h"

namespace {

using namespace cartridge_test;

// A picture of a scene has more than a few colours; a blank or one-colour screen has one.
constexpr size_t kSceneColours = 16;

TEST(CartridgeGame, TitleAppearsWithinFourSecondsOfPowerOn) {
  const std::string title = Snapshot("title.png");
  const GameRun run = PlayCartridge({"--frames", "240", "--png-at", "240:" + title}, "");
  ASSERT_TRUE(run.completed) << run.output;
  EXPECT_EQ(run.Byte(kStatusScene), kSceneTitle);
  EXPECT_GE(ColourCount(title), kSceneColours);
  ExpectNoFault(run);
}

TEST(CartridgeGame, StartLeadsIntoTheFirstLevel) {
  const std::string level = Snapshot("level.png");
  const GameRun run = PlayCartridge({"--frames", "480", "--png-at", "480:" + level}, Script("first_lantern.input"));
  ASSERT_TRUE(run.completed) << run.output;
  EXPECT_EQ(run.Byte(kStatusScene), kSceneLevel);
  EXPECT_EQ(run.Byte(kStatusLevel), 0);
  EXPECT_EQ(run.Word(kFirefliesAct), 0);
  EXPECT_EQ(run.Word(kFirefliesGame), 0);
  EXPECT_GE(ColourCount(level), kSceneColours);
  ExpectNoFault(run);
}

// --strict starts the console with arbitrary memories and registers instead of zeros: the game
// clears what it uses, so the same input gives the same pictures and sound.
TEST(CartridgeGame, PlaysTheSameWhateverTheMemoriesHeldAtPowerOn) {
  CartridgeImage cartridge;
  ASSERT_TRUE(BuiltInCartridge(cartridge));
  const GameRun strict = PlayCartridge({"--frames", "600"}, Script("first_lantern.input"), cartridge, true);
  const GameRun lenient = PlayCartridge({"--frames", "600"}, Script("first_lantern.input"), cartridge, false);
  ASSERT_TRUE(strict.completed) << strict.output;
  ASSERT_TRUE(lenient.completed) << lenient.output;
  // The strict run adds its report of the frames' work before the hashes.
  const auto hashes = [](const std::string& output) { return output.substr(output.rfind("frames=")); };
  ASSERT_NE(strict.output.find("frame_hash="), std::string::npos);
  EXPECT_EQ(hashes(strict.output), hashes(lenient.output));
  EXPECT_EQ(lenient.output.find("strict:"), std::string::npos);
}

// The level starts at about frame 430 and a new game saves there with no fireflies; the
// first-lantern script holds RIGHT from frame 460 and lights the lantern at about frame 675.
GameRun PlayToTheFirstLantern(const std::string& saveDir, std::vector<std::string> extraArguments = {}) {
  std::vector<std::string> arguments{"--frames", "720", "--save-dir", saveDir};
  arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
  return PlayCartridge(arguments, Script("first_lantern.input"));
}

TEST(CartridgeGame, RightScrollsTheLevelFirefliesCountAndTheLanternSaves) {
  test_files::TempFolder saves;
  const GameRun run = PlayToTheFirstLantern(saves.Path(), {"--png-at", "700:" + Snapshot("lantern.png")});
  ASSERT_TRUE(run.completed) << run.output;
  EXPECT_EQ(run.Byte(kStatusScene), kSceneLevel);
  EXPECT_GE(static_cast<int16_t>(run.Word(kStatusCameraX)), 320);
  EXPECT_GE(run.Word(kFirefliesAct), 3);
  EXPECT_EQ(run.Word(kFirefliesGame), run.Word(kFirefliesAct));
  ExpectNoFault(run);

  const SaveSlot slot = SavedSlot(saves.Path());
  EXPECT_EQ(slot.gameType, 1u);
  EXPECT_EQ(slot.levelIdx, 0);
  EXPECT_EQ(slot.levelAddr, ImageLong(kLevelTable));
  EXPECT_EQ(slot.firefliesAct, run.Word(kFirefliesAct));
  EXPECT_EQ(slot.firefliesGame, run.Word(kFirefliesGame));
  EXPECT_NE(slot.saveVersion, 0);
  const std::vector<uint8_t> block(run.workRam.begin() + (GAME_STATE_ADDRESS & 0xFFFF),
                                   run.workRam.begin() + (GAME_STATE_ADDRESS & 0xFFFF) + GAME_STATE_SIZE);
  EXPECT_EQ(slot.serialiseData, block);
}

TEST(CartridgeGame, ContinueResumesAtTheLanternWithTheCountersRestored) {
  test_files::TempFolder saves;
  const GameRun saved = PlayToTheFirstLantern(saves.Path());
  ASSERT_TRUE(saved.completed) << saved.output;
  const GameRun resumed = PlayCartridge(
      {"--frames", "480", "--save-dir", saves.Path(), "--png-at", "480:" + Snapshot("continue.png")},
      Script("continue.input"));
  ASSERT_TRUE(resumed.completed) << resumed.output;
  EXPECT_EQ(resumed.Byte(kStatusScene), kSceneLevel);
  EXPECT_EQ(resumed.Byte(kStatusLevel), 0);
  EXPECT_EQ(resumed.Word(kFirefliesAct), saved.Word(kFirefliesAct));
  EXPECT_EQ(resumed.Word(kFirefliesGame), saved.Word(kFirefliesGame));
  // Back at the lantern (column 34 of level1.map), not at the level's start.
  EXPECT_EQ(static_cast<int16_t>(resumed.Word(kStatusHeroX)), 34 * 16 + 8);
  ExpectNoFault(resumed);
}

// hurt_and_return.input walks into the first beetle, then falls into pits until the hearts run
// out, then lights the first lantern and falls again; each blow and return shows in the status
// block at the frame the script expects.
struct HurtCheckpoint {
  uint32_t frame;
  uint8_t hearts, hurts, returns;
  int16_t heroX;    // where the hero stands, or 0 for anywhere
  bool safe;        // the moment of safety after a blow
};

TEST(CartridgeGame, BlowsCostHeartsAndTheLastOneSendsTheHeroBackToTheLanternWithAllThree) {
  const HurtCheckpoint checkpoints[] = {
      {1010, 3, 0, 0, 0, false},           // on the raised ground, the beetle ahead
      {1030, 2, 1, 0, 0, true},            // hit: a heart less, knocked back, safe for a moment
      {1390, 3, 3, 2, 56, false},          // two falls later, the last heart gone: all three again
      {1820, 2, 4, 3, 34 * 16 + 8, false}, // a fall after the first lantern: back at the lantern
  };
  const std::string script = Script("hurt_and_return.input");
  int16_t beforeBlow = 0;
  for (const HurtCheckpoint& at : checkpoints) {
    const GameRun run = PlayCartridge({"--frames", std::to_string(at.frame)}, script);
    ASSERT_TRUE(run.completed) << run.output;
    EXPECT_EQ(run.Byte(kStatusScene), kSceneLevel) << at.frame;
    EXPECT_EQ(run.Byte(kStatusHearts), at.hearts) << at.frame;
    EXPECT_EQ(run.Byte(kStatusHurts), at.hurts) << at.frame;
    EXPECT_EQ(run.Byte(kStatusReturns), at.returns) << at.frame;
    EXPECT_EQ(run.Byte(kStatusInvulnerable) > 0, at.safe) << at.frame;
    const auto heroX = static_cast<int16_t>(run.Word(kStatusHeroX));
    if (at.heroX) {
      EXPECT_EQ(heroX, at.heroX) << at.frame;
    }
    if (at.safe) {
      EXPECT_LT(heroX, beforeBlow) << "knocked back";
    }
    beforeBlow = heroX;
    ExpectNoFault(run);
  }
}

}  // namespace
