#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cartridge/host_contract.h"
#include "game/save_slot.h"
#include "tools/farrowdell-headless/cartridge_file.h"

// Plays a cartridge (by default the one built into the program) on a console of its own as the
// headless runner does, with the runner's options, and keeps what the run printed and the work
// RAM it left behind.
namespace cartridge_test {

struct GameRun {
  bool completed = false;        // every frame was played and every output written
  std::string output;            // what the run printed, and why it failed
  std::vector<uint8_t> workRam;  // 0xFF0000-0xFFFFFF after the last frame

  uint8_t Byte(uint32_t address) const { return workRam[address & 0xFFFF]; }
  uint16_t Word(uint32_t address) const { return static_cast<uint16_t>(Byte(address) << 8 | Byte(address + 1)); }
  uint32_t Long(uint32_t address) const { return uint32_t{Word(address)} << 16 | Word(address + 2); }
};

// `arguments` as on the runner's command line, less --input and --rom; `input` is the text of an
// input script. Every run holds the game to the real console's rules (--strict), and one that
// breaks any does not complete; `strict` false leaves that out.
GameRun PlayCartridge(const std::vector<std::string>& arguments, std::string_view input);
GameRun PlayCartridge(std::vector<std::string> arguments, std::string_view input, const CartridgeImage& cartridge,
                      bool strict = true);

// The game's status block (cartridge/host_contract.h).
inline constexpr uint32_t kStatusScene = STATUS_ADDRESS + STATUS_SCENE;
inline constexpr uint32_t kStatusLevel = STATUS_ADDRESS + STATUS_LEVEL;
inline constexpr uint32_t kStatusCameraX = STATUS_ADDRESS + STATUS_CAMERA_X;
inline constexpr uint32_t kStatusHeroX = STATUS_ADDRESS + STATUS_HERO_X;
inline constexpr uint32_t kStatusHearts = STATUS_ADDRESS + STATUS_HEARTS;
inline constexpr uint32_t kStatusInvulnerable = STATUS_ADDRESS + STATUS_INVULNERABLE;
inline constexpr uint32_t kStatusStomps = STATUS_ADDRESS + STATUS_STOMPS;
inline constexpr uint32_t kStatusHurts = STATUS_ADDRESS + STATUS_HURTS;
inline constexpr uint32_t kStatusReturns = STATUS_ADDRESS + STATUS_RETURNS;
inline constexpr uint32_t kStatusGuardianHits = STATUS_ADDRESS + STATUS_GUARDIAN_HITS;
inline constexpr uint32_t kStatusPlayFrames = STATUS_ADDRESS + STATUS_PLAY_FRAMES;
inline constexpr uint32_t kStatusRefusals = STATUS_ADDRESS + STATUS_REFUSALS;
inline constexpr uint32_t kStatusMenu = STATUS_ADDRESS + STATUS_MENU;
inline constexpr uint32_t kStatusCleared = STATUS_ADDRESS + STATUS_CLEARED;
inline constexpr uint32_t kStatusGuardian = STATUS_ADDRESS + STATUS_GUARDIAN;
inline constexpr uint8_t kGuardianBeaten = GUARDIAN_BEATEN;
inline constexpr uint8_t kSceneTitle = SCENE_TITLE;
inline constexpr uint8_t kSceneIntro = SCENE_INTRO;
inline constexpr uint8_t kSceneLevel = SCENE_LEVEL;
inline constexpr uint8_t kSceneDemo = SCENE_DEMO;
inline constexpr uint8_t kSceneClear = SCENE_CLEAR;
inline constexpr uint8_t kSceneEnding = SCENE_ENDING;
inline constexpr uint8_t kScenePassword = SCENE_PASSWORD;

// The fault report that the game's exception handlers write.
inline constexpr uint32_t kFaultReport = FAULT_REPORT_ADDRESS;
inline constexpr uint32_t kFaultMark = FAULT_MARK;  // 'CRSH'

// The save interface's firefly counters.
inline constexpr uint32_t kFirefliesAct = FIREFLIES_ACT_ADDRESS;
inline constexpr uint32_t kFirefliesGame = FIREFLIES_GAME_ADDRESS;

// The level address table in the image, which the save slot's level index leads through.
inline constexpr uint32_t kLevelTable = LEVEL_TABLE_ADDRESS;
// A long in the built-in cartridge image.
uint32_t ImageLong(uint32_t address);

// The input scripts live beside the tests; the pictures and sound of the runs, and a copy of each
// script to replay them with, stay in the build folder's snapshots/ for anyone to look at.
// Snapshot gives the path of a file there; Script reads a script and leaves its copy.
std::string Snapshot(const std::string& name);
std::string Script(const std::string& name);

// Lines of an input script that choose PASSWORD on the title, turn each letter to the word's the
// shorter way round (UP goes forward from A, DOWN back from A to Z), and press START. `start`
// becomes the frame of that START; the level's card follows about 120 frames later, its play 300.
std::string PasswordInput(std::string_view word, uint32_t& start);

// The first slot of the save file a run with --save-dir left in `folder`; a blank slot (and a
// failed expectation) when there is none.
SaveSlot SavedSlot(const std::string& folder);

// Distinct colours in a picture the runner wrote; 0 when it cannot be read.
size_t ColourCount(const std::string& path);

// The game's exception handlers left no fault report.
void ExpectNoFault(const GameRun& run);

// The strict run's worst frame (its work in real lines, with the scene), kept as the test's
// "worst_frame" property and printed, so that the headroom is a number to watch.
void ReportWorstFrame(const GameRun& run);

}  // namespace cartridge_test
