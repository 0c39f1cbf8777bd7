/*
 * Fills one file-scope table of OpenGL entry points by name and hands it out read-only.
 * LoadOpenGLExtensions must run with a context current; until then every entry stays null.
 */
#include "vyr/render/opengl_extensions.h"

#include <SDL2/SDL_video.h>

namespace vyr::render {

namespace {

OpenGLExtensions extensions;

// The function pointer type is deduced from the field, so one cast serves every entry; a name the
// driver lacks stores null.
template <typename Function>
void Find(Function& entry, const char* name) {
  entry = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

}  // namespace

void LoadOpenGLExtensions() {
  Find(extensions.GenBuffers, "glGenBuffers");
  Find(extensions.BindBuffer, "glBindBuffer");
  Find(extensions.DeleteBuffers, "glDeleteBuffers");
  Find(extensions.MapBufferRange, "glMapBufferRange");
  Find(extensions.UnmapBuffer, "glUnmapBuffer");
  Find(extensions.BufferStorage, "glBufferStorage");
  Find(extensions.ClientWaitSync, "glClientWaitSync");
  Find(extensions.FenceSync, "glFenceSync");
  Find(extensions.DeleteSync, "glDeleteSync");
}

const OpenGLExtensions& GetOpenGLExtensions() { return extensions; }

}  // namespace vyr::render
