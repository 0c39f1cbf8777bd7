#include "tools/farrowdell-headless/picture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <bit>

#include "console/vdp/vdp.h"
#include "tools/farrowdell-headless/hash.h"

namespace {

// Console pixel (0, 0) of the active display is canvas pixel (128, 128), a 2 x 2 block.
constexpr uint32_t kDisplayOrigin = 2 * 128;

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
  // SDL only reads the pixels; the surface just describes them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(picture.data()), kPictureWidth,
                                                            kPictureHeight, 32, kPictureWidth * sizeof(uint32_t),
                                                            SDL_PIXELFORMAT_RGB888);
  const bool written = surface != nullptr && IMG_SavePNG(surface, path.c_str()) == 0;
  if (!written) reason = SDL_GetError();
  SDL_FreeSurface(surface);
  return written;
}
