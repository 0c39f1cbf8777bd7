#pragma once

#include <cstdint>

#include "console/picture.h"

// The console's whole contact with whatever runs it: three calls the host installs. The console
// never reaches a window, a sound device, a clock or a thread of its own; the host owns those
// and decides when each side of the console runs.
//
// - picture: each finished picture, at the end of every 68000 frame, on the thread that ran it.
// - audio: each finished block of the host stream (interleaved stereo, signed 16-bit
//   little-endian, 44,100 Hz, kAudioBlockBytes bytes), on the thread that runs the sound side.
//   The bytes are good for the call only.
// - controller: the controller in port 1 as the 68000 frame starts (see busSetControllerState
//   for the bits), on the thread that runs the 68000 side.
// Any of them may be null: no picture or sound is handed out, and the controller keeps what
// busSetControllerState last gave it (nothing held at power-on).
struct ConsoleHost {
  void (*picture)(void* context, const ConsolePicture& picture) = nullptr;
  void (*audio)(void* context, const uint8_t* bytes, uint32_t count) = nullptr;
  uint16_t (*controller)(void* context) = nullptr;
  void* context = nullptr;
};
