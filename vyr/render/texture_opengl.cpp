#include "vyr/render/texture_opengl.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_opengl.h>

#include <vector>

#include "vyr/debug/debug.h"
#include "vyr/memory/memory.h"
#include "vyr/render/opengl_extensions.h"
#include "vyr/render/png_header.h"

namespace vyr::render {

namespace {

// How pixel data of a (format, bits per pixel) pair reaches the device.
struct PixelLayout {
  int32_t format;  // -1: any
  int32_t bitsPerPixel;
  GLenum dataFormat;
  GLenum dataType;
  GLint internalFormat;
  int32_t bytesPerPixel;
};

// 24 bits of RGBA or BGRA still store four bytes per pixel: the fourth becomes the alpha.
constexpr PixelLayout kPixelLayouts[] = {
    {-1, 8, GL_LUMINANCE, GL_UNSIGNED_BYTE, GL_LUMINANCE8, 1},
    {Texture::RGB, 16, GL_RGB, GL_UNSIGNED_SHORT_4_4_4_4, GL_RGB, 2},
    {Texture::RGBA, 16, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, GL_RGBA, 2},
    {Texture::RGB, 24, GL_RGB, GL_UNSIGNED_BYTE, GL_RGB, 3},
    {Texture::RGBA, 24, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA, 4},
    {Texture::BGRA, 24, GL_BGRA, GL_UNSIGNED_BYTE, GL_RGBA, 4},
    {Texture::RGB, 32, GL_RGB, GL_UNSIGNED_INT_10_10_10_2, GL_RGB, 4},
    {Texture::RGBA, 32, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8, GL_RGBA, 4},
    {Texture::BGRA, 32, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8, GL_RGBA, 4},
};

const PixelLayout& FindPixelLayout(int32_t format, int32_t bitsPerPixel) {
  for (const PixelLayout& layout : kPixelLayouts) {
    if ((layout.format == format || layout.format == -1) && layout.bitsPerPixel == bitsPerPixel) return layout;
  }
  vyr::debug::ErrorLine("Unsupported texture data format");
}

constexpr GLint kMinifyFilters[] = {GL_NEAREST, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR};
constexpr GLint kMagnifyFilters[] = {GL_NEAREST, GL_LINEAR};
constexpr GLint kWrappings[] = {GL_CLAMP_TO_EDGE, GL_REPEAT, GL_MIRRORED_REPEAT};

// A mode beyond a table is passed on as the value 0, as the device then sees no valid setting.
template <size_t N>
GLint ModeValue(const GLint (&table)[N], int32_t mode) {
  return mode >= 0 && static_cast<size_t>(mode) < N ? table[mode] : 0;
}

constexpr GLbitfield kPixelBufferFlags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;

}  // namespace

TextureOpenGL::~TextureOpenGL() { Unload(); }

size_t TextureOpenGL::GetImageSize() const {
  return static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(bytesPerPixel_);
}

bool TextureOpenGL::Create(int32_t width, int32_t height, int32_t sourceFormat, int32_t format, int32_t bitsPerPixel,
                           bool generateMipmaps, bool usePixelBuffer, const void* pixels) {
  if (name_ == 0) {
    glGenTextures(1, &name_);
    if (name_ == 0) vyr::debug::ErrorLine("Could not create OpenGL texture");
  }
  const PixelLayout& source = FindPixelLayout(sourceFormat, bitsPerPixel);
  const PixelLayout& stored = FindPixelLayout(format, bitsPerPixel);
  width_ = width;
  height_ = height;
  bitsPerPixel_ = bitsPerPixel;
  bytesPerPixel_ = source.bytesPerPixel;
  dataFormat_ = source.dataFormat;

  glBindTexture(GL_TEXTURE_2D, name_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, generateMipmaps ? GL_TRUE : GL_FALSE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, generateMipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, stored.internalFormat, width, height, 0, source.dataFormat, source.dataType, pixels);

  const OpenGLExtensions& gl = GetOpenGLExtensions();
  if (usePixelBuffer && pixelBuffer_ == 0 && gl.HasPixelBuffers()) {
    gl.GenBuffers(1, &pixelBuffer_);
    gl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, pixelBuffer_);
    gl.BufferStorage(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(GetImageSize()), nullptr, kPixelBufferFlags);
    mapped_ = gl.MapBufferRange(GL_PIXEL_UNPACK_BUFFER, 0, static_cast<GLsizeiptr>(GetImageSize()), kPixelBufferFlags);
    if (pixels != nullptr && mapped_ != nullptr) vyr::memory::MemCopy(mapped_, pixels, GetImageSize());
    gl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    fence_ = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  return name_ != 0;
}

bool TextureOpenGL::Load(const std::string& fileName) {
  fileName_ = fileName;
  return Load();
}

// A picture larger than the device's textures would be decoded in full only to give a texture
// with no picture: a PNG file is measured from its header and refused before it is decoded, a
// picture of another kind once decoded.
bool TextureOpenGL::Load() {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  const auto tooLarge = [&](uint64_t width, uint64_t height) {
    if (largest <= 0 || (width <= static_cast<uint64_t>(largest) && height <= static_cast<uint64_t>(largest))) {
      return false;
    }
    vyr::debug::log << "TextureOpenGL::Load() - Error loading " << fileName_ << ", its " << width << " x " << height
                    << " pixels are more than the device's largest texture (" << largest << " x " << largest << ")"
                    << vyr::debug::end;
    return true;
  };
  const PngHeader header = ReadPngHeader(fileName_);
  if (header.result == PngHeader::Read && tooLarge(header.width, header.height)) return false;
  SDL_Surface* decoded = IMG_Load(fileName_.c_str());
  if (decoded == nullptr) {
    vyr::debug::log << "TextureOpenGL::Load() - Error loading " << fileName_ << ", IMG_Load() failed with: "
                    << SDL_GetError() << vyr::debug::end;
    return false;
  }
  // Red in the most significant byte, alpha in the least: what RGBA with 8-8-8-8 integers reads.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA8888, 0);
  SDL_FreeSurface(decoded);
  if (rgba == nullptr) return false;
  if (tooLarge(static_cast<uint64_t>(rgba->w), static_cast<uint64_t>(rgba->h))) {
    SDL_FreeSurface(rgba);
    return false;
  }
  const bool created = Create(rgba->w, rgba->h, RGBA, RGBA, rgba->format->BitsPerPixel, true, false, rgba->pixels);
  SDL_FreeSurface(rgba);
  return created;
}

void TextureOpenGL::SetMinifyFilter(int32_t mode) {
  glBindTexture(GL_TEXTURE_2D, name_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, ModeValue(kMinifyFilters, mode));
  glBindTexture(GL_TEXTURE_2D, 0);
}

void TextureOpenGL::SetMagnifyFilter(int32_t mode) {
  if (mode == LinearMipmapLinear) vyr::debug::ErrorLine("Unsupported magnify filter mode");
  glBindTexture(GL_TEXTURE_2D, name_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, ModeValue(kMagnifyFilters, mode));
  glBindTexture(GL_TEXTURE_2D, 0);
}

void TextureOpenGL::SetWrapping(int32_t mode) {
  glBindTexture(GL_TEXTURE_2D, name_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, ModeValue(kWrappings, mode));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, ModeValue(kWrappings, mode));
  glBindTexture(GL_TEXTURE_2D, 0);
}

void TextureOpenGL::SetPixel(Vector2i position, const Colour& colour) {
  const uint8_t texel[4] = {static_cast<uint8_t>(colour.r * 255.0f), static_cast<uint8_t>(colour.g * 255.0f),
                            static_cast<uint8_t>(colour.b * 255.0f), static_cast<uint8_t>(colour.a * 255.0f)};
  glBindTexture(GL_TEXTURE_2D, name_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, position.x, position.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// The fence marks the end of the last upload from the buffer. It is renewed after every upload,
// so the wait always covers the one just before: with a ring of textures that upload lies
// several frames back and the fence is long signalled. The wait polls with a 1 ns timeout;
// a failed wait (a lost device) ends it rather than spinning for good.
void TextureOpenGL::WaitForFence() {
  if (fence_ == nullptr) return;
  const OpenGLExtensions& gl = GetOpenGLExtensions();
  for (;;) {
    const GLenum result = gl.ClientWaitSync(static_cast<GLsync>(fence_), GL_SYNC_FLUSH_COMMANDS_BIT, 1);
    if (result == GL_ALREADY_SIGNALED || result == GL_CONDITION_SATISFIED || result == GL_WAIT_FAILED) return;
  }
}

void TextureOpenGL::SetPixels(int32_t format, bool noWait, const void* pixels) {
  const PixelLayout& layout = FindPixelLayout(format, bitsPerPixel_);
  glBindTexture(GL_TEXTURE_2D, name_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (pixelBuffer_ == 0 || mapped_ == nullptr) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, layout.dataFormat, layout.dataType, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return;
  }
  const OpenGLExtensions& gl = GetOpenGLExtensions();
  gl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, pixelBuffer_);
  if (!noWait) WaitForFence();
  vyr::memory::MemCopy(mapped_, pixels, GetImageSize());
  // With a pixel-unpack buffer bound, the data argument is an offset into it.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, layout.dataFormat, layout.dataType, nullptr);
  if (fence_ != nullptr) gl.DeleteSync(static_cast<GLsync>(fence_));
  fence_ = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  gl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// The texture's own depth decides the layout of what is copied; bitsPerPixel is not consulted.
void TextureOpenGL::GetPixels(Vector2i origin, Vector2i size, int32_t format, int32_t, void* destination) {
  if (origin.x < 0 || origin.y < 0 || size.x < 0 || size.y < 0 || origin.x + size.x > width_ ||
      origin.y + size.y > height_) {
    vyr::debug::ErrorLine("TextureOpenGL::GetPixels() - Rectangle outside the texture");
  }
  const PixelLayout& layout = FindPixelLayout(format, bitsPerPixel_);
  const size_t bytesPerPixel = static_cast<size_t>(layout.bytesPerPixel);
  std::vector<uint8_t> image(static_cast<size_t>(width_) * height_ * bytesPerPixel);
  glBindTexture(GL_TEXTURE_2D, name_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, layout.dataFormat, layout.dataType, image.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  auto* out = static_cast<uint8_t*>(destination);
  const size_t rowBytes = static_cast<size_t>(size.x) * bytesPerPixel;
  for (int32_t row = 0; row < size.y; ++row) {
    const size_t from = (static_cast<size_t>(origin.y + row) * width_ + origin.x) * bytesPerPixel;
    vyr::memory::MemCopy(out + row * rowBytes, image.data() + from, rowBytes);
  }
}

void TextureOpenGL::Unload() {
  if (name_ != 0) glDeleteTextures(1, &name_);
  name_ = 0;
  if (pixelBuffer_ == 0) return;
  const OpenGLExtensions& gl = GetOpenGLExtensions();
  if (fence_ != nullptr) gl.DeleteSync(static_cast<GLsync>(fence_));
  fence_ = nullptr;
  gl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, pixelBuffer_);
  const bool unmapped = mapped_ == nullptr || gl.UnmapBuffer(GL_PIXEL_UNPACK_BUFFER) == GL_TRUE;
  gl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  if (!unmapped) vyr::debug::error << "TextureOpenGL::Unload() - Could not unmap PBO" << vyr::debug::end;
  gl.DeleteBuffers(1, &pixelBuffer_);
  pixelBuffer_ = 0;
  mapped_ = nullptr;
}

}  // namespace vyr::render
