#pragma once

#include <cstdint>
#include <string>

#include "vyr/io/resource_manager.h"
#include "vyr/render/colour.h"
#include "vyr/render/matrix.h"

namespace vyr::render {

// An image on the graphics device. Pixel data is described by a format and bits per pixel; a
// pair the renderer does not know is fatal ("Unsupported texture data format").
class Texture : public vyr::io::Resource {
 public:
  enum Format : int32_t { RGB = 0, RGBA = 2, BGRA = 3 };
  enum Filter : int32_t { Nearest = 0, Linear = 1, LinearMipmapLinear = 2 };
  enum Wrapping : int32_t { Clamp = 0, Repeat = 1, MirroredRepeat = 2 };

  // Loads the file named by the last Load(fileName); true when the image was decoded and uploaded.
  bool Load() override { return false; }
  // The whole image at once; pixels may be null (contents undefined until set). A pixel buffer
  // makes SetPixels go through persistently mapped memory when the driver has one.
  virtual bool Create(int32_t /*width*/, int32_t /*height*/, int32_t /*sourceFormat*/, int32_t /*format*/,
                      int32_t /*bitsPerPixel*/, bool /*generateMipmaps*/, bool /*usePixelBuffer*/,
                      const void* /*pixels*/) {
    return false;
  }
  // Remembers the file name, then Load.
  virtual bool Load(const std::string& fileName) = 0;
  virtual void SetMinifyFilter(int32_t mode) = 0;
  virtual void SetMagnifyFilter(int32_t mode) = 0;
  virtual void SetWrapping(int32_t mode) = 0;
  virtual void SetPixel(Vector2i position, const Colour& colour) = 0;
  // Replaces the whole image. With a pixel buffer, waits until the device has finished reading
  // the buffer's previous contents, unless noWait.
  virtual void SetPixels(int32_t format, bool noWait, const void* pixels) = 0;
  // Copies the rectangle at origin of the given size, row after row, into destination.
  // A rectangle reaching outside the texture is fatal.
  virtual void GetPixels(Vector2i origin, Vector2i size, int32_t format, int32_t bitsPerPixel, void* destination) = 0;
  void Unload() override {}

  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  const std::string& GetFileName() const { return fileName_; }

 protected:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::string fileName_;
};

}  // namespace vyr::render
