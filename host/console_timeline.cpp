#include "host/console_timeline.h"

#include <mutex>
#include <string>

#include "console/console.h"
#include "console/snapshot.h"
#include "host/rewind_settings.h"

ConsoleTimeline::ConsoleTimeline(Console& console, vyr::thread::CriticalSection& soundLock)
    : console_(console), soundLock_(soundLock), ring_(kRewindRingBytes, kRewindFrames) {}

// The destructor of a console is needed where the unique pointer to one goes.
ConsoleTimeline::~ConsoleTimeline() = default;

void ConsoleTimeline::RunFrame() {
  const bool rewind = rewindEnabled_.load(std::memory_order_relaxed);
  if (!rewind && ring_.Frames() > 0) ring_.Clear();
  if (rewind && rewinding_.load(std::memory_order_relaxed)) {
    StepBack();
    return;
  }
  muted_.store(false, std::memory_order_relaxed);
  const uint32_t ahead = runAhead_.load(std::memory_order_relaxed);
  // The real frame's picture is not shown when one further on is.
  const auto showPicture = console_.host.picture;
  if (ahead > 0) console_.host.picture = nullptr;
  consoleRunM68kFrame(console_);
  console_.host.picture = showPicture;
  if (!rewind && ahead == 0) return;
  TakeSnapshot();
  if (rewind) ring_.Push(snapshot_);
  if (ahead > 0) LookAhead(ahead);
}

void ConsoleTimeline::TakeSnapshot() {
  std::lock_guard sound(soundLock_);
  consoleSave(console_, snapshot_);
}

// The frames looked ahead are run as one thread runs a console, the sound unheard; the pad is read
// for each as it is now.
void ConsoleTimeline::LookAhead(uint32_t frames) {
  if (ahead_ == nullptr) {
    const ConsoleHost host{nullptr, nullptr, console_.host.controller, console_.host.context};
    ahead_ = consoleCreate(console_.bus.image, console_.bus.imageLength, host);
  }
  std::string error;
  // The real console's own snapshot, just taken, of the same cartridge: nothing in it can be
  // refused.
  consoleLoad(*ahead_, snapshot_.data(), snapshot_.size(), error);
  for (uint32_t frame = 0; frame < frames; ++frame) {
    consoleRunM68kFrame(*ahead_);
    consoleRunSoundFrame(*ahead_, false);
  }
  if (console_.host.picture != nullptr) console_.host.picture(console_.host.context, vdpPicture(*ahead_));
}

// The newest snapshot kept is that of the frame shown. Stepping back to the one before it, loading
// it and running one frame shows the frame shown again the first time, then one frame further
// back at each step, and leaves the console at the frame shown. At the oldest frame kept, the
// same frame is shown again.
void ConsoleTimeline::StepBack() {
  muted_.store(true, std::memory_order_relaxed);
  std::lock_guard sound(soundLock_);
  ring_.StepBack();
  if (!ring_.Newest().empty()) {
    std::string error;
    consoleLoad(console_, ring_.Newest().data(), ring_.Newest().size(), error);
  }
  consoleRunM68kFrame(console_);
  consoleRunSoundFrame(console_, false);
  stepsBack_.fetch_add(1, std::memory_order_release);
}
