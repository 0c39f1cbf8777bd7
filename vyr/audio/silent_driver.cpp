#include "vyr/audio/silent_driver.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "vyr/debug/debug.h"

namespace vyr::audio {

namespace {
constexpr const char* kSilentDriver = "dummy";
}

bool SwitchToSilentDriver(const std::string& failure) {
  vyr::debug::PrintLine(failure + "; continuing without sound on SDL's \"" + kSilentDriver + "\" audio driver");
  // Overrides the user's SDL_AUDIODRIVER for this process only; the environment stays as it was.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, kSilentDriver, SDL_HINT_OVERRIDE);
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
    SDL_AudioQuit();
    return SDL_AudioInit(kSilentDriver) == 0;
  }
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

bool IsOnSilentDriver() {
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver != nullptr && std::strcmp(driver, kSilentDriver) == 0;
}

}  // namespace vyr::audio
