#include "vyr/framework/application.h"

#include "vyr/time/time.h"

namespace vyr::framework {

bool RunApplication(Application& application) {
  if (!application.Initialise()) return false;
  // No frame limiter: vertical sync, when on, paces the loop through the buffer swap.
  float deltaTime = 0.0f;
  bool running = true;
  while (running) {
    const uint64_t start = vyr::time::GetSystemTicks();
    running = application.Update(deltaTime);
    if (running) application.Render();
    deltaTime = static_cast<float>(vyr::time::TicksToSeconds(vyr::time::GetSystemTicks() - start));
  }
  application.Shutdown();
  return true;
}

}  // namespace vyr::framework
