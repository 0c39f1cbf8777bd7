#include "tools/farrowdell-headless/picture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <bit>
#include <cstring>

#include "console/vdp/vdp.h"
#include "tools/farrowdell-headless/hash.h"
#include "tools/farrowdell-headless/output_file.h"

namespace {

// Console pixel (0, 0) of the active display is canvas pixel (128, 128), a 2 x 2 block.
constexpr uint32_t kDisplayOrigin = 2 * 128;

// An SDL stream that collects what is written to it in a growing byte array.
class ByteSink {
 public:
  ByteSink() : stream_(SDL_AllocRW()) {
    stream_->hidden.unknown.data1 = this;
    stream_->size = [](SDL_RWops* stream) { return static_cast<Sint64>(Of(stream).bytes_.size()); };
    stream_->seek = [](SDL_RWops* stream, Sint64 offset, int whence) -> Sint64 {
      ByteSink& sink = Of(stream);
      const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? sink.position_ : sink.bytes_.size();
      if (base + offset < 0) return SDL_SetError("seek before the start");
      sink.position_ = static_cast<size_t>(base + offset);
      return static_cast<Sint64>(sink.position_);
    };
    stream_->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream_->write = [](SDL_RWops* stream, const void* bytes, size_t size, size_t count) -> size_t {
      ByteSink& sink = Of(stream);
      const size_t length = size * count;
      if (sink.position_ + length > sink.bytes_.size()) sink.bytes_.resize(sink.position_ + length);
      std::memcpy(sink.bytes_.data() + sink.position_, bytes, length);
      sink.position_ += length;
      return count;
    };
    stream_->close = [](SDL_RWops*) { return 0; };
  }
  ~ByteSink() { SDL_FreeRW(stream_); }
  ByteSink(const ByteSink&) = delete;
  ByteSink& operator=(const ByteSink&) = delete;

  SDL_RWops* Stream() { return stream_; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  static ByteSink& Of(SDL_RWops* stream) { return *static_cast<ByteSink*>(stream->hidden.unknown.data1); }

  SDL_RWops* stream_;
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
};

}  // namespace

Picture CaptureActiveDisplay() {
  Picture picture(kPictureWidth * kPictureHeight);
  const uint32_t* frameBuffer = vdpFrameBuffer();
  for (uint32_t y = 0; y < kPictureHeight; ++y) {
    const uint32_t* row = frameBuffer + (kDisplayOrigin + 2 * y) * kFrameBufferWidth + kDisplayOrigin;
    for (uint32_t x = 0; x < kPictureWidth; ++x) picture[y * kPictureWidth + x] = row[2 * x];
  }
  return picture;
}

uint64_t HashPicture(const Picture& picture) {
  static_assert(std::endian::native == std::endian::little, "pixels are hashed as little-endian bytes");
  Fnv1a64 hash;
  hash.Add(picture.data(), picture.size() * sizeof(uint32_t));
  return hash.Get();
}

bool WritePng(const Picture& picture, const std::string& path, std::string& reason) {
  // SDL only reads the pixels; the surface just describes them. The picture is made in memory
  // and then written as a whole, so every failure of the disk has the system's reason.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(picture.data()), kPictureWidth,
                                                            kPictureHeight, 32, kPictureWidth * sizeof(uint32_t),
                                                            SDL_PIXELFORMAT_RGB888);
  ByteSink png;
  const bool encoded = surface != nullptr && IMG_SavePNG_RW(surface, png.Stream(), 0) == 0;
  SDL_FreeSurface(surface);
  if (!encoded) {
    reason = SDL_GetError();
    return false;
  }
  OutputFile file;
  return file.Open(path, reason) && file.Write(png.Bytes().data(), png.Bytes().size(), reason) && file.Close(reason);
}
