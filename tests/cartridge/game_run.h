#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The game's status block at 0xFF0010 (cartridge/src/status.h).
inline constexpr uint32_t kStatusScene = 0xFF0010;
inline constexpr uint32_t kStatusLevel = 0xFF0011;
inline constexpr uint32_t kStatusCameraX = 0xFF0012;
inline constexpr uint32_t kStatusHeroX = 0xFF0016;
inline constexpr uint32_t kStatusHearts = 0xFF001A;
inline constexpr uint32_t kStatusInvulnerable = 0xFF001B;
inline constexpr uint32_t kStatusStomps = 0xFF001C;
inline constexpr uint32_t kStatusHurts = 0xFF001D;
inline constexpr uint32_t kStatusReturns = 0xFF001E;
inline constexpr uint32_t kStatusGuardianHits = 0xFF001F;
inline constexpr uint32_t kStatusPlayFrames = 0xFF0020;
inline constexpr uint32_t kStatusRefusals = 0xFF0022;
inline constexpr uint32_t kStatusMenu = 0xFF0023;
inline constexpr uint32_t kStatusCleared = 0xFF0024;
inline constexpr uint32_t kStatusGuardian = 0xFF0025;
inline constexpr uint8_t kGuardianBeaten = 2;
inline constexpr uint8_t kSceneTitle = 2;
inline constexpr uint8_t kSceneIntro = 3;
inline constexpr uint8_t kSceneLevel = 4;
inline constexpr uint8_t kSceneDemo = 5;
inline constexpr uint8_t kSceneClear = 6;
inline constexpr uint8_t kSceneEnding = 7;
inline constexpr uint8_t kScenePassword = 8;

// The fault report that the game's exception handlers write at 0xFF0000.
inline constexpr uint32_t kFaultReport = 0xFF0000;
inline constexpr uint32_t kFaultMark = 0x43525348;  // 'CRSH'

// The save interface's firefly counters.
inline constexpr uint32_t kFirefliesAct = 0xFF2E08;
inline constexpr uint32_t kFirefliesGame = 0xFF2E0C;

// The level address table in the image, which the save slot's level index leads through.
inline constexpr uint32_t kLevelTable = 0x034146;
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
