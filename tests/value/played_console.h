#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "tools/farrowdell-headless/game_clock.h"
#include "tools/farrowdell-headless/hash.h"
#include "tools/farrowdell-headless/input_script.h"

namespace value_test {

// A console of the built-in cartridge that plays an input script: every block of its sound goes
// into a running hash, and its frames are numbered from power-on as the script counts them.
class PlayedConsole {
 public:
  explicit PlayedConsole(const std::string& scriptName = {});
  // The console's sound goes to this object.
  PlayedConsole(const PlayedConsole&) = delete;
  PlayedConsole& operator=(const PlayedConsole&) = delete;

  void PlayFrame();
  void PlayFrames(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) PlayFrame();
  }
  // A frame with these buttons held instead of the script's, as another console that was loaded
  // with this one's snapshot goes on.
  void PlayFrameWith(uint16_t buttons);
  uint16_t Buttons() const { return buttons_; }

  Console& Get() { return *console_; }
  uint32_t Frame() const { return console_->m68kFrames; }
  uint64_t PictureHash();
  uint64_t SoundHash() const { return sound_.Get(); }
  // Starts the sound hash afresh.
  void ForgetSound() { sound_ = Fnv1a64{}; }
  std::vector<uint8_t> Snapshot();

 private:
  static void TakeSound(void* self, const uint8_t* bytes, uint32_t count);

  std::unique_ptr<Console> console_;
  InputScript script_;
  InputScript::Player player_{script_};
  GameClockReader clock_;
  uint16_t buttons_ = 0;
  Fnv1a64 sound_;
};

// The scripts of tests/cartridge: "" for the attract run (nothing pressed), else "level1" to
// "level8".
std::vector<std::string> EveryScript();

}  // namespace value_test
