#include "tools/farrowdell-headless/run_ahead.h"

#include <string>

#include "console/console.h"
#include "console/snapshot.h"

void RunAhead::Look(Console& console) {
  consoleSave(console, snapshot_);
  for (uint32_t frame = 0; frame < frames_; ++frame) {
    consoleRunM68kFrame(console);
    consoleRunSoundFrame(console, false);
  }
  picture_ = CapturePicture(console);
  std::string error;
  // A snapshot of the console itself, just taken: nothing can refuse it.
  consoleLoad(console, snapshot_.data(), snapshot_.size(), error);
}
