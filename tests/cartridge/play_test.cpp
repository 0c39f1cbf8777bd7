// The cartridge played through the headless runner: the title, the first level, saving at a
// lantern and continuing from it, and the attract demo. The checks are on what the game does (its
// status block, the save interface's counters, the save file), not on exact pictures.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "cartridge/cartridge_image.h"
#include "game/save_slot.h"
#include "game/settings_store.h"
#include "tests/cartridge/game_run.h"
#include "tests/io/test_files.h"
#include "vyr/io/file_system.h"

namespace {

using namespace cartridge_test;

// The input scripts live beside this file; the pictures of the runs, and a copy of each script
// to replay them with, stay in the build folder for anyone to look at.
const std::string kScripts = FARROWDELL_CARTRIDGE_SCRIPTS;
const std::string kSnapshots = FARROWDELL_CARTRIDGE_SNAPSHOTS;

std::string Snapshot(const std::string& name) {
  std::filesystem::create_directories(kSnapshots);
  return kSnapshots + "/" + name;
}

std::string Script(const std::string& name) {
  std::ifstream file(kScripts + "/" + name);
  std::string text{std::istreambuf_iterator<char>(file), {}};
  std::ofstream(Snapshot(name)) << text;
  return text;
}

// Distinct colours in a picture the runner wrote; 0 when it cannot be read.
size_t ColourCount(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) return 0;
  SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  std::set<uint32_t> colours;
  for (int y = 0; y < pixels->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels->pixels) + y * pixels->pitch);
    colours.insert(row, row + pixels->w);
  }
  SDL_FreeSurface(pixels);
  return colours.size();
}

void ExpectNoFault(const GameRun& run) {
  EXPECT_NE(run.Long(kFaultReport), kFaultMark)
      << std::hex << "fault through vector 0x" << run.Word(kFaultReport + 4) << " at 0x" << run.Long(kFaultReport + 8);
}

uint32_t ImageLong(uint32_t address) {
  return uint32_t{cartridgeImage[address]} << 24 | cartridgeImage[address + 1] << 16 | cartridgeImage[address + 2] << 8 |
         cartridgeImage[address + 3];
}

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
  EXPECT_EQ(strict.output, lenient.output);
  EXPECT_NE(strict.output.find("frame_hash="), std::string::npos);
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

  vyr::io::FileSystem fileSystem;
  std::vector<SaveSlot> slots;
  ASSERT_TRUE(SettingsStore(&fileSystem, saves.Path()).LoadSaveData(slots));
  ASSERT_FALSE(slots.empty());
  const SaveSlot& slot = slots.front();
  EXPECT_EQ(slot.gameType, 1u);
  EXPECT_EQ(slot.levelIdx, 0);
  EXPECT_EQ(slot.levelAddr, ImageLong(0x034146));
  EXPECT_EQ(slot.firefliesAct, run.Word(kFirefliesAct));
  EXPECT_EQ(slot.firefliesGame, run.Word(kFirefliesGame));
  EXPECT_NE(slot.saveVersion, 0);
  const std::vector<uint8_t> block(run.workRam.begin() + 0x2A00, run.workRam.begin() + 0x2D80);
  EXPECT_EQ(slot.serialiseData, block);
}

// The script reaches the great lantern at about frame 1390, jumping over it if the timing says
// so; the fanfare and the tally follow, and the save that lets CONTINUE start the next level.
TEST(CartridgeGame, TheGreatLanternEndsTheLevelAndSavesTheNextOne) {
  test_files::TempFolder saves;
  const GameRun run = PlayCartridge({"--frames", "1900", "--save-dir", saves.Path()}, Script("whole_level.input"));
  ASSERT_TRUE(run.completed) << run.output;
  EXPECT_EQ(run.Byte(kStatusScene), kSceneIntro);
  EXPECT_EQ(run.Byte(kStatusLevel), 1);
  EXPECT_EQ(run.Word(kFirefliesAct), 0);
  EXPECT_GE(run.Word(kFirefliesGame), 10);
  ExpectNoFault(run);

  vyr::io::FileSystem fileSystem;
  std::vector<SaveSlot> slots;
  ASSERT_TRUE(SettingsStore(&fileSystem, saves.Path()).LoadSaveData(slots));
  ASSERT_FALSE(slots.empty());
  EXPECT_EQ(slots.front().levelIdx, 1);
  EXPECT_EQ(slots.front().levelAddr, ImageLong(0x034146 + 4));
  EXPECT_EQ(slots.front().firefliesGame, run.Word(kFirefliesGame));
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

}  // namespace
