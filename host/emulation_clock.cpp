#include "console/emulation_clock.h"

#include <chrono>
#include <thread>

#include "console/sound/audio.h"

namespace {

class VoiceClock : public EmulationClock {
 public:
  void EnsureRunning() override { ensurePlaying(); }
  double Seconds() override { return playbackSeconds(); }
  void Pause() override { pauseAudio(); }
  void Resume() override { resumeAudio(); }
  void Sleep() override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
};

}  // namespace

EmulationClock& voiceClock() {
  static VoiceClock clock;
  return clock;
}
