#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/farrowdell-headless/cartridge_file.h"

// Plays a cartridge (by default the one built into the program) through the headless runner, in
// a child process of its own because the console is one per process, and keeps what the run
// printed and the work RAM it left behind.
namespace cartridge_test {

struct GameRun {
  bool completed = false;        // the runner played every frame and wrote every output
  std::string output;            // what the runner printed, or why it failed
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
inline constexpr uint8_t kSceneTitle = 2;
inline constexpr uint8_t kSceneIntro = 3;
inline constexpr uint8_t kSceneLevel = 4;

// The fault report that the game's exception handlers write at 0xFF0000.
inline constexpr uint32_t kFaultReport = 0xFF0000;
inline constexpr uint32_t kFaultMark = 0x43525348;  // 'CRSH'

// The save interface's firefly counters.
inline constexpr uint32_t kFirefliesAct = 0xFF2E08;
inline constexpr uint32_t kFirefliesGame = 0xFF2E0C;

}  // namespace cartridge_test
