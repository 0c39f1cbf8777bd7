#pragma once

#include <cstdint>

#include "vyr/audio/stream_desc.h"

namespace vyr::audio {

class Voice;

// Something a voice plays: it describes its stream and hears when a voice is made for it.
class Source {
 public:
  Source(const StreamDesc& streamDesc, int32_t type) : streamDesc_(streamDesc), type_(type) {}
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  virtual ~Source() = default;

  virtual bool IsReady() const = 0;
  virtual void Update() = 0;
  virtual void OnVoiceCreated(Voice& voice) = 0;

  const StreamDesc& GetStreamDesc() const { return streamDesc_; }
  int32_t GetType() const { return type_; }

 private:
  const StreamDesc& streamDesc_;
  int32_t type_;
};

}  // namespace vyr::audio
