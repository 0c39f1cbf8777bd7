#pragma once

#include <cstdint>

#include "vyr/render/texture.h"

namespace vyr::render {

// A texture on the OpenGL device, optionally with a pixel buffer: device memory that stays mapped
// into the program, so a new image is one copy into it and an upload the device runs from it.
class TextureOpenGL : public Texture {
 public:
  TextureOpenGL() = default;
  ~TextureOpenGL() override;
  TextureOpenGL(const TextureOpenGL&) = delete;
  TextureOpenGL& operator=(const TextureOpenGL&) = delete;

  using Texture::Load;
  // Decodes the file (PNG and the other formats SDL_image reads) into an RGBA texture with
  // mipmaps; a file that does not decode is logged and gives false.
  bool Load() override;
  bool Create(int32_t width, int32_t height, int32_t sourceFormat, int32_t format, int32_t bitsPerPixel,
              bool generateMipmaps, bool usePixelBuffer, const void* pixels) override;
  bool Load(const std::string& fileName) override;
  void SetMinifyFilter(int32_t mode) override;
  void SetMagnifyFilter(int32_t mode) override;
  void SetWrapping(int32_t mode) override;
  void SetPixel(Vector2i position, const Colour& colour) override;
  void SetPixels(int32_t format, bool noWait, const void* pixels) override;
  void GetPixels(Vector2i origin, Vector2i size, int32_t format, int32_t bitsPerPixel, void* destination) override;
  void Unload() override;

  uint32_t GetName() const { return name_; }
  bool HasPixelBuffer() const { return pixelBuffer_ != 0; }
  // Bytes of one whole image in the texture's own data format.
  size_t GetImageSize() const;

 private:
  // Waits until the device has read the pixel buffer's last upload.
  void WaitForFence();

  uint32_t name_ = 0;
  uint32_t pixelBuffer_ = 0;
  uint32_t dataFormat_ = 0;
  int32_t bitsPerPixel_ = 8;
  int32_t bytesPerPixel_ = 1;
  void* fence_ = nullptr;
  void* mapped_ = nullptr;
};

}  // namespace vyr::render
