#include "host/picture_exchange.h"

#include <cstring>

// The release in the exchange publishes the copied pixels along with the index; the reader's
// acquire takes them up.
void PictureExchange::Publish(const ConsolePicture& picture) {
  Picture& target = buffers_[writing_];
  std::memcpy(target.pixels.data(), picture.pixels, sizeof target.pixels);
  target.width = picture.width;
  target.lines = picture.lines;
  target.border = picture.border;
  writing_ = between_.exchange(static_cast<uint8_t>(writing_ | kFresh), std::memory_order_acq_rel) & kIndexMask;
}

const PictureExchange::Picture* PictureExchange::TakeNewest() {
  if ((between_.load(std::memory_order_relaxed) & kFresh) == 0) return nullptr;
  reading_ = between_.exchange(reading_, std::memory_order_acq_rel) & kIndexMask;
  return &buffers_[reading_];
}
