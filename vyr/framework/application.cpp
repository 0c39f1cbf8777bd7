#include "vyr/framework/application.h"

#include <chrono>
#include <thread>

#include "vyr/time/time.h"

namespace vyr::framework {

namespace {
constexpr double kTicksPerSecond = 1e9;  // vyr::time's ticks are nanoseconds
}

bool RunApplication(Application& application) {
  if (!application.Initialise()) return false;
  // Vertical sync, when on and honoured, paces the loop through the buffer swap. Where it is not
  // (switched off, or a display such as a virtual or remote one that swaps at once), the frame
  // interval keeps the loop from drawing the same pictures again as fast as the processor can.
  // The waits are measured from one deadline to the next, so they do not add up to a slower rate
  // when one iteration is late; a late iteration moves the deadline to itself instead of
  // hurrying the ones after it.
  float deltaTime = 0.0f;
  bool running = true;
  uint64_t deadline = vyr::time::GetSystemTicks();
  while (running) {
    const uint64_t start = vyr::time::GetSystemTicks();
    running = application.Update(deltaTime);
    if (running) application.Render();
    const double interval = application.GetFrameInterval();
    if (running && interval > 0.0) {
      deadline += static_cast<uint64_t>(interval * kTicksPerSecond);
      const uint64_t now = vyr::time::GetSystemTicks();
      if (now < deadline) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(deadline - now));
      } else {
        deadline = now;
      }
    }
    deltaTime = static_cast<float>(vyr::time::TicksToSeconds(vyr::time::GetSystemTicks() - start));
  }
  application.Shutdown();
  return true;
}

}  // namespace vyr::framework
