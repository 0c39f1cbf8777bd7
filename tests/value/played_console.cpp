/*
 * Wraps a console of the built-in cartridge for the value tests. The constructor passes this
 * object as the sound callback's context, so every sound block reaches the running hash. PlayFrame
 * looks up the script's buttons for the next frame by the game clock and runs one frame.
 * PictureHash and Snapshot read the console as it stands now.
 */
#include "tests/value/played_console.h"

#include <gtest/gtest.h>

#include "cartridge/cartridge_image.h"
#include "console/snapshot.h"

namespace value_test {

PlayedConsole::PlayedConsole(const std::string& scriptName)
    : console_(consoleCreate(cartridgeImage, kCartridgeImageSize, ConsoleHost{nullptr, TakeSound, nullptr, this})) {
  std::string error;
  // An empty name loads no script, so the player holds no buttons.
  if (!scriptName.empty()) {
    EXPECT_TRUE(script_.Load(std::string(FARROWDELL_CARTRIDGE_SCRIPTS) + "/" + scriptName + ".input", error)) << error;
  }
}

void PlayedConsole::TakeSound(void* self, const uint8_t* bytes, uint32_t count) {
  static_cast<PlayedConsole*>(self)->sound_.Add(bytes, count);
}

// Frame() + 1 is the number the frame about to run will carry, so the buttons come from the script
// line for that frame.
void PlayedConsole::PlayFrame() { PlayFrameWith(player_.ButtonsFor(clock_.Before(*console_, Frame() + 1))); }

void PlayedConsole::PlayFrameWith(uint16_t buttons) {
  buttons_ = buttons;
  busSetControllerState(*console_, buttons);
  consoleRunFrame(*console_);
}

uint64_t PlayedConsole::PictureHash() {
  const ConsolePicture picture = vdpPicture(*console_);
  Fnv1a64 hash;
  hash.Add(picture.pixels, sizeof(uint32_t) * kPictureMaxWidth * kPictureShownLines);
  return hash.Get();
}

std::vector<uint8_t> PlayedConsole::Snapshot() {
  std::vector<uint8_t> bytes;
  consoleSave(*console_, bytes);
  return bytes;
}

std::vector<std::string> EveryScript() {
  std::vector<std::string> scripts{""};
  for (int level = 1; level <= 8; ++level) scripts.push_back("level" + std::to_string(level));
  return scripts;
}

}  // namespace value_test
