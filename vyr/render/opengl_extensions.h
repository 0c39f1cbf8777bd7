#pragma once

#include <SDL2/SDL_opengl.h>

namespace vyr::render {

// The OpenGL entry points beyond 1.1 that the renderer and its textures use, looked up by name
// once a context exists. A missing one is null: the feature that needs it is simply not used.
struct OpenGLExtensions {
  PFNGLGENBUFFERSPROC GenBuffers = nullptr;
  PFNGLBINDBUFFERPROC BindBuffer = nullptr;
  PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
  PFNGLMAPBUFFERRANGEPROC MapBufferRange = nullptr;
  PFNGLUNMAPBUFFERPROC UnmapBuffer = nullptr;
  PFNGLBUFFERSTORAGEPROC BufferStorage = nullptr;
  PFNGLCLIENTWAITSYNCPROC ClientWaitSync = nullptr;
  PFNGLFENCESYNCPROC FenceSync = nullptr;
  PFNGLDELETESYNCPROC DeleteSync = nullptr;

  // Persistently mapped pixel buffers need all of these.
  bool HasPixelBuffers() const {
    return GenBuffers && BindBuffer && DeleteBuffers && UnmapBuffer && MapBufferRange && BufferStorage &&
           FenceSync && ClientWaitSync && DeleteSync;
  }
};

// Looks every entry point up with the current context; the renderer calls it once it has made
// its context current.
void LoadOpenGLExtensions();
const OpenGLExtensions& GetOpenGLExtensions();

}  // namespace vyr::render
