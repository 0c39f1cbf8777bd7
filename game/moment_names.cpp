#include "game/moment_names.h"

#include <iterator>

#include "game/state_file.h"

namespace {

// The level names as the manual gives them, by the status block's level index.
constexpr const char* kLevelNames[] = {
    "Mossy Hollow",     "Willow Steps",      "Glowworm Glade", "Starlight Ridge",
    "Glimmercap Caves", "The Echoing Deep",  "Mistwater Fen",  "The Gloaming Mire",
};

// By the status block's scene number (cartridge/src/status.h); 0 before the game has set one.
constexpr const char* kSceneNames[] = {
    "Power-on", "Power-on", "Title", "Story", nullptr, "Demo", nullptr, "Ending", "Password",
};

}  // namespace

std::string DescribeMoment(uint8_t scene, uint8_t level) {
  if (scene == kSceneLevel || scene == kSceneClear) {
    const std::string name = level < std::size(kLevelNames) ? kLevelNames[level] : "Level " + std::to_string(level + 1);
    return scene == kSceneClear ? name + ", cleared" : name;
  }
  if (scene < std::size(kSceneNames) && kSceneNames[scene] != nullptr) return kSceneNames[scene];
  return "Scene " + std::to_string(scene);
}
