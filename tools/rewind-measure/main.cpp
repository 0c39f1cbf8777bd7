// rewind-measure [MINUTES]: plays the level scripts of the cartridge tests one after another, each
// on a console from power-on, for MINUTES of game time (30 by default), with a snapshot of every
// frame pushed into a rewind ring as the program keeps it. Prints what a second of history costs,
// the ring's peak, the process's peak memory after the first minute and at the end, and the time
// of a push and of a rewind step (stepping back, loading the snapshot and running the frame that
// shows it).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cartridge/cartridge_image.h"
#include "console/console.h"
#include "console/snapshot.h"
#include "host/rewind_ring.h"
#include "host/rewind_settings.h"
#include "tools/farrowdell-headless/game_clock.h"
#include "tools/farrowdell-headless/input_script.h"

namespace {

using Clock = std::chrono::steady_clock;

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

}  // namespace

int main(int argc, char** argv) {
  const uint32_t minutes = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 30;
  const uint64_t frames = uint64_t{minutes} * 60 * 60;
  std::vector<InputScript> scripts(8);
  for (size_t level = 0; level < scripts.size(); ++level) {
    std::string error;
    const std::string path =
        std::string(FARROWDELL_CARTRIDGE_SCRIPTS) + "/level" + std::to_string(level + 1) + ".input";
    if (!scripts[level].Load(path, error)) {
      std::fprintf(stderr, "rewind-measure: %s\n", error.c_str());
      return 1;
    }
  }
  // Each script's level and then some: long enough for the ring to fill with every kind of frame.
  constexpr uint32_t kFramesPerScript = 4000;

  RewindRing ring(kRewindRingBytes, kRewindFrames);
  std::vector<uint8_t> snapshot;
  size_t peakBytes = 0;
  long peakAfterFirstMinute = 0;
  Clock::duration pushTime{};
  uint64_t pushes = 0;
  uint64_t frame = 0;
  while (frame < frames) {
    const InputScript& script = scripts[(frame / kFramesPerScript) % scripts.size()];
    const std::unique_ptr<Console> console = consoleCreate(cartridgeImage, kCartridgeImageSize);
    InputScript::Player player(script);
    GameClockReader clock;
    for (uint32_t local = 1; local <= kFramesPerScript && frame < frames; ++local, ++frame) {
      busSetControllerState(*console, player.ButtonsFor(clock.Before(*console, local)));
      consoleRunFrame(*console);
      const Clock::time_point start = Clock::now();
      consoleSave(*console, snapshot);
      ring.Push(snapshot);
      pushTime += Clock::now() - start;
      ++pushes;
      if (ring.BytesUsed() > peakBytes) peakBytes = ring.BytesUsed();
      if (frame == 3600) peakAfterFirstMinute = PeakKilobytes();
    }
    // The last script's console: a rewind step as the program takes it, timed over the ring.
    if (frame >= frames) {
      Clock::duration stepTime{};
      uint32_t steps = 0;
      const double perSecond = 60.0 * static_cast<double>(ring.BytesUsed()) / ring.Frames();
      for (; steps < 600 && ring.Frames() > 0; ++steps) {
        const Clock::time_point start = Clock::now();
        ring.StepBack();
        std::string error;
        consoleLoad(*console, ring.Newest().data(), ring.Newest().size(), error);
        consoleRunM68kFrame(*console);
        consoleRunSoundFrame(*console, false);
        stepTime += Clock::now() - start;
      }
      std::printf("session: %u minutes, %llu frames\n", minutes, static_cast<unsigned long long>(frames));
      std::printf("snapshot: %zu bytes; history: %.0f KiB a second (%.1f KiB a frame) at the end\n", snapshot.size(),
                  perSecond / 1024, perSecond / 60 / 1024);
      std::printf("ring: %zu KiB given, %zu KiB at the peak, %u frames kept at the end\n", ring.Capacity() >> 10,
                  peakBytes >> 10, ring.Frames() + steps);
      std::printf("process peak: %ld KiB after the first minute, %ld KiB at the end\n", peakAfterFirstMinute,
                  PeakKilobytes());
      std::printf("push: %.3f ms a frame; rewind step: %.3f ms (of a 16.7 ms frame)\n", Milliseconds(pushTime) / pushes,
                  Milliseconds(stepTime) / steps);
    }
  }
  return 0;
}
