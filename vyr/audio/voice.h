#pragma once

#include <atomic>
#include <cstdint>

#include "vyr/audio/buffer.h"
#include "vyr/audio/source.h"

namespace vyr::audio {

// One playing stream on an output device, fed with whole buffers, with a clock that counts the
// time it has spent playing.
class Voice {
 public:
  enum State : int32_t { Playing = 0, Paused = 1, Stopped = 2 };

  Voice(Source& source, int32_t flags) : source_(source), flags_(flags) {}
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;

  // Copies the bytes of an unlocked buffer into the device queue.
  virtual void SubmitBuffer(Buffer& buffer) = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  // Bytes waiting in the device queue.
  virtual uint32_t GetQueuedSize() = 0;
  // Sample frames' worth of playing time since Play.
  virtual uint32_t GetPlaybackPosition() = 0;
  // Seconds spent playing since Play, pauses left out.
  virtual double GetPlaybackTime() = 0;
  virtual void SetParam1(float value) = 0;
  virtual void SetParam2(float value) = 0;
  virtual ~Voice() = default;
  // Service for voices that need one, called every so often on a thread of the owner's.
  virtual void Update() = 0;

  // The state is written by the thread that plays or pauses and read by the emulation threads;
  // a release store after the clock fields lets a reader that sees the state trust them.
  State GetState() const { return state_.load(std::memory_order_acquire); }

 protected:
  void SetState(State state) { state_.store(state, std::memory_order_release); }

  Source& source_;
  std::atomic<State> state_{Stopped};
  int32_t flags_;
  float param1_ = 0.0f;
  float param2_ = 0.0f;
};

}  // namespace vyr::audio
