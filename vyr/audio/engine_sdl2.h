#pragma once

#include "vyr/audio/engine.h"

namespace vyr::audio {

// SDL offers only its default device to us, so there is exactly one of these.
class OutputDeviceSDL2 : public OutputDevice {};

// The engine over SDL's audio subsystem. The driver is the one SDL_AUDIODRIVER names (SDL's own
// choice when unset); when that gives no sound at all, the engine carries on silent.
class EngineSDL2 : public Engine {
 public:
  EngineSDL2();
  // Leaves SDL's audio subsystem running: voices may outlive the engine.
  ~EngineSDL2() override = default;

  size_t EnumerateOutputDevices(std::vector<std::unique_ptr<OutputDevice>>& devices) override;
  Voice* CreateVoice(Source& source, int32_t flags) override;
  void DestroyVoice(Voice* voice) override;
};

}  // namespace vyr::audio
