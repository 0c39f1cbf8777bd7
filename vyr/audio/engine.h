#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "vyr/audio/source.h"
#include "vyr/audio/voice.h"

namespace vyr::audio {

class Device {
 public:
  virtual ~Device() = default;
};

class OutputDevice : public Device {};

// The audio system: makes voices for sources.
class Engine {
 public:
  Engine() = default;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Appends the output devices to the list; returns the list's new length.
  virtual size_t EnumerateOutputDevices(std::vector<std::unique_ptr<OutputDevice>>& devices) = 0;
  // The caller owns the voice and gives it back with DestroyVoice.
  virtual Voice* CreateVoice(Source& source, int32_t flags) = 0;
  virtual void DestroyVoice(Voice* voice) = 0;
  virtual ~Engine() = default;
};

}  // namespace vyr::audio
