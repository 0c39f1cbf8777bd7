#include "vyr/audio/engine_sdl2.h"

#include <SDL2/SDL.h>

#include <string>

#include "vyr/audio/silence_report.h"
#include "vyr/audio/voice_sdl2.h"

namespace vyr::audio {

// A driver that does not start is no reason to stop: the voices play on without a device and
// try the driver again (see VoiceSDL2).
EngineSDL2::EngineSDL2() {
  const int result = SDL_InitSubSystem(SDL_INIT_AUDIO);
  if (result >= 0) return;
  ReportPlayingSilent("EngineSDL2::EngineSDL2() - SDL_InitSubSystem() failed with " + std::to_string(result) + " (" +
                      SDL_GetError() + ")");
}

size_t EngineSDL2::EnumerateOutputDevices(std::vector<std::unique_ptr<OutputDevice>>& devices) {
  devices.push_back(std::make_unique<OutputDeviceSDL2>());
  return devices.size();
}

Voice* EngineSDL2::CreateVoice(Source& source, int32_t flags) { return new VoiceSDL2(source, flags); }

void EngineSDL2::DestroyVoice(Voice* voice) { delete voice; }

}  // namespace vyr::audio
