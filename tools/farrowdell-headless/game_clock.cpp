#include "tools/farrowdell-headless/game_clock.h"

#include "cartridge/host_contract.h"
#include "console/console.h"

namespace {

// The game's status block in work RAM (a 64 KiB window): its scene number and its frames of play.
constexpr uint32_t kScene = (STATUS_ADDRESS & 0xFFFF) + STATUS_SCENE;
constexpr uint32_t kPlayFrames = (STATUS_ADDRESS & 0xFFFF) + STATUS_PLAY_FRAMES;
constexpr uint8_t kDisplayBit = 0x40;

}  // namespace

GameClock GameClockReader::Before(const Console& console, uint32_t frame) {
  const uint8_t* status = console.bus.workRam;
  const uint8_t scene = status[kScene];
  const auto playFrames = static_cast<uint16_t>(status[kPlayFrames] << 8 | status[kPlayFrames + 1]);
  // The frame that has just ended counts for its scene when it showed the scene, and for the
  // stretch of frames with the same count.
  if (frame > 1) {
    steady_ = scene == scene_ && playFrames == playFrames_ ? steady_ + 1 : 0;
    if (scene != scene_) shown_ = 0;
    scene_ = scene;
    playFrames_ = playFrames;
    if (vdpRegister(console, 1) & kDisplayBit) ++shown_;
  }
  return {frame, frame > 1 ? scene : uint8_t{0}, playFrames, shown_, steady_};
}
