#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "console/picture.h"

// Hands the console's pictures from the thread that runs the 68000 side to the thread that draws
// them, without either waiting for the other: three buffers, one being written, one being read,
// and one in between that holds the newest finished picture. The writer copies a picture into
// its buffer and swaps it with the one in between; the reader, when that one is newer than its
// own, swaps its own for it. Neither ever touches the buffer the other holds, and a picture is
// never torn; a reader slower than the writer skips pictures rather than falling behind.
class PictureExchange {
 public:
  struct Picture {
    std::array<uint32_t, kPicturePixels> pixels;
    uint32_t width = kPictureMaxWidth;
    uint32_t lines = kPictureShownLines;
    uint32_t border = 0;
  };

  // One of the console's pictures (see ConsoleHost::picture), on the thread that runs the 68000
  // side.
  void Publish(const ConsolePicture& picture);

  // The newest picture when one came since the last call, else null. Good until the next call.
  const Picture* TakeNewest();

 private:
  static constexpr uint8_t kIndexMask = 3;
  static constexpr uint8_t kFresh = 4;  // the picture in between has not been taken yet

  std::array<Picture, 3> buffers_{};
  uint8_t writing_ = 0;
  uint8_t reading_ = 1;
  std::atomic<uint8_t> between_{2};
};
