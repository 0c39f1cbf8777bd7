/*
 * Draws with fixed-function OpenGL on one context created for the window. The constructor creates
 * it, loads extension entry points and sets the starting state; from then on the context stays
 * current. Drawing and state calls check a lock count through RequireLock. BeginFrame locks and
 * sets up viewport and projection, and EndFrame unlocks. Each draw points the client arrays at the
 * vertex buffer's interleaved bytes, draws, then switches all four arrays off again.
 */
#include "vyr/render/renderer_opengl.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "vyr/debug/debug.h"
#include "vyr/render/opengl_extensions.h"
#include "vyr/thread/thread.h"

namespace vyr::render {

namespace {

// The threads of Mesa's software renderer.
constexpr const char* kDriverThreadPrefix = "llvmpipe-";

// A device context is handled as an SDL window pointer throughout.
SDL_Window* SdlWindow(DeviceContext deviceContext) { return static_cast<SDL_Window*>(deviceContext); }

// glGetString returns null on error, so an empty string is logged instead.
const char* DriverString(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

// Lowers the calling thread first (id 0), then walks /proc/self/task. Each entry there is a thread
// id, and its comm file holds the thread's name. The error_code overload makes an unreadable /proc
// yield no iterations instead of throwing.
void RendererOpenGL::LowerDrawingPriority(int32_t nice) {
  vyr::thread::LowerThreadPriority(0, nice);
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream nameFile(task.path() / "comm");
    std::string name;
    if (std::getline(nameFile, name) && name.starts_with(kDriverThreadPrefix)) {
      // The directory name is the numeric thread id.
      vyr::thread::LowerThreadPriority(static_cast<uint32_t>(std::stoul(task.path().filename().string())), nice);
    }
  }
}

// lockedDeviceContext_ starts equal to deviceContext, so the LockGLContext below makes no
// MakeCurrent call; SDL_GL_CreateContext has already made the new context current.
RendererOpenGL::RendererOpenGL(DeviceContext deviceContext)
    : deviceContext_(deviceContext), lockedDeviceContext_(deviceContext) {
  // Fixed-function drawing needs a compatibility profile; asking for version 1.0 of it gets the
  // newest one the driver has.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  context_ = SDL_GL_CreateContext(SdlWindow(deviceContext));
  if (context_ == nullptr) vyr::debug::ErrorLine("Could not create OpenGL context");
  // The lookups go through the context just created, so they must follow it.
  LoadOpenGLExtensions();

  LockGLContext(deviceContext);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  // Depth test with LEQUAL matches the DepthLessOrEqual mode. Back-face culling with
  // counter-clockwise fronts keeps faces wound like Quad's.
  glEnable(GL_DEPTH_TEST);
  glClearDepth(1.0);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CCW);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glShadeModel(GL_SMOOTH);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  // Blending stays disabled here; this function only applies once SetAlphaBlending enables
  // blending without setting its own.
  glBlendFunc(GL_ONE, GL_ONE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  GLint maxViewport[2] = {0, 0};
  // Read once, while locked; GetMaxViewportWidth and GetMaxViewportHeight return these stored
  // values.
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
  maxViewport_[0] = maxViewport[0];
  maxViewport_[1] = maxViewport[1];
  UnlockGLContext();

  // Unlocking leaves the context current, so the driver strings can still be read.
  vyr::debug::log << "OpenGL vendor: " << DriverString(GL_VENDOR) << vyr::debug::end;
  vyr::debug::log << "OpenGL device: " << DriverString(GL_RENDERER) << vyr::debug::end;
  vyr::debug::log << "OpenGL version: " << DriverString(GL_VERSION) << vyr::debug::end;
}

RendererOpenGL::~RendererOpenGL() { SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_)); }

void RendererOpenGL::RequireLock() const {
  if (lockCount_ <= 0) vyr::debug::ErrorLine("OpenGL context is not locked");
}

// Locking again with the same device context only nests; with a different one it reports an error
// through ErrorLine.
void RendererOpenGL::LockGLContext(DeviceContext deviceContext) {
  if (lockCount_ > 0) {
    if (deviceContext != lockedDeviceContext_) {
      vyr::debug::ErrorLine("RendererOpenGL::LockGLContext() - Cannot change device context when locked");
    }
    ++lockCount_;
    return;
  }
  // After a full unlock the locked context is the window's own again, so only a different window
  // triggers SDL_GL_MakeCurrent.
  if (deviceContext != lockedDeviceContext_) {
    SDL_GL_MakeCurrent(SdlWindow(deviceContext), static_cast<SDL_GLContext>(context_));
  }
  lockCount_ = 1;
  lockedDeviceContext_ = deviceContext;
}

// The context stays current when the count reaches 0; only the device context it is locked to
// goes back to the window's own.
void RendererOpenGL::UnlockGLContext() {
  if (lockCount_ == 0) vyr::debug::ErrorLine("Bad OpenGL context lock count");
  // Locks and unlocks must pair; the count returns to 0 only after as many unlocks as locks.
  if (--lockCount_ == 0) lockedDeviceContext_ = deviceContext_;
}

void RendererOpenGL::SetMatrix(const Matrix4& matrix) {
  RequireLock();
  // Loads into the current matrix mode; SetupViewport and Material::Bind both leave model-view
  // selected.
  glLoadMatrixf(matrix.Data());
}

void RendererOpenGL::BeginFrame(const Viewport& viewport, DeviceContext deviceContext) {
  LockGLContext(deviceContext);
  SetupViewport(viewport);
}

void RendererOpenGL::EndFrame() { UnlockGLContext(); }

// Sets the viewport to the whole drawable and rebuilds the projection from the viewport's mode.
// projection_ is kept for GetProjectionMatrix.
void RendererOpenGL::SetupViewport(const Viewport& viewport) {
  RequireLock();
  const int32_t width = viewport.GetWidth();
  const int32_t height = viewport.GetHeight();
  // Checked before the aspect ratio below divides by height.
  if (width <= 0 || height <= 0) vyr::debug::ErrorLine("RendererOpenGL::SetupViewport() - Bad width/height");
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  switch (viewport.GetProjectionMode()) {
    case Viewport::Perspective:
      // At 1600 × 900 the aspect is 1.778; near 0.1 and far 1000 give a (2, 2) entry of about
      // -1.0002.
      projection_ = Matrix4::Perspective(45.0f, static_cast<float>(width) / height, 0.1f, 1000.0f);
      glLoadMatrixf(projection_.Data());
      break;
    case Viewport::Orthographic01:
      projection_ = Matrix4::Orthographic(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
      glLoadMatrixf(projection_.Data());
      break;
    case Viewport::OrthographicPixels:
      projection_ = Matrix4::Orthographic(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
      glLoadMatrixf(projection_.Data());
      break;
    // Any other mode leaves the identity just loaded as the device's projection.
    default:
      break;
  }
  // Model-view is selected again so later SetMatrix and Material::Bind loads land there.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  SetClearColour(viewport.GetClearColour());
}

void RendererOpenGL::SwapBuffers() {
  RequireLock();
  // Swaps the window currently locked, which may differ from the one the renderer was built on.
  SDL_GL_SwapWindow(SdlWindow(lockedDeviceContext_));
}

void RendererOpenGL::SetClearColour(const Colour& colour) { glClearColor(colour.r, colour.g, colour.b, colour.a); }

void RendererOpenGL::ClearColour() {
  RequireLock();
  glClear(GL_COLOR_BUFFER_BIT);
}

void RendererOpenGL::ClearDepth() {
  RequireLock();
  glClear(GL_DEPTH_BUFFER_BIT);
}

// A refused interval is ignored, so drawing continues unsynchronised.
void RendererOpenGL::EnableVSync(bool enable) { SDL_GL_SetSwapInterval(enable ? 1 : 0); }

void RendererOpenGL::SetAlphaBlending(int32_t mode) {
  RequireLock();
  switch (mode) {
    case BlendOff:
      glDisable(GL_BLEND);
      break;
    case BlendAdditive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
    case BlendTranslucent:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      break;
    // The value 2, like any other unnamed value, leaves blending as it was.
    default:
      break;
  }
}

void RendererOpenGL::SetFaceCulling(int32_t mode) {
  RequireLock();
  switch (mode) {
    case CullOff:
      glDisable(GL_CULL_FACE);
      break;
    case CullFront:
    case CullBack:
      glEnable(GL_CULL_FACE);
      glCullFace(mode == CullFront ? GL_FRONT : GL_BACK);
      break;
    default:
      break;
  }
}

void RendererOpenGL::SetDepthTest(int32_t mode) {
  RequireLock();
  switch (mode) {
    case DepthOff:
      glDisable(GL_DEPTH_TEST);
      break;
    case DepthAlways:
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_ALWAYS);
      break;
    case DepthLessOrEqual:
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      break;
    // Keeps whichever depth function was last set, initially LEQUAL.
    case DepthKeepFunction:
      glEnable(GL_DEPTH_TEST);
      break;
    default:
      break;
  }
}

void RendererOpenGL::SetLineWidth(float width) { glLineWidth(width); }

// Every slot with a count above 0 gets a pointer of bytes + offset, and all slots share one stride
// because the vertices are interleaved. The pointers refer to client memory, so the buffer is read
// during the draw call itself.
void RendererOpenGL::EnableArrays(const VertexBuffer& vertexBuffer) {
  const GLsizei stride = vertexBuffer.GetStride();
  const uint8_t* bytes = vertexBuffer.GetBytes();
  auto slot = [&](VertexBuffer::Slot which) -> const VertexBuffer::Layout& { return vertexBuffer.GetLayout(which); };
  if (const auto& position = slot(VertexBuffer::PositionSlot); position.count > 0) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(position.count, GL_FLOAT, stride, bytes + position.offset);
  }
  if (const auto& normal = slot(VertexBuffer::NormalSlot); normal.count > 0) {
    // glNormalPointer takes no component count; normals are always three floats.
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, stride, bytes + normal.offset);
  }
  if (const auto& colour = slot(VertexBuffer::ColourSlot); colour.count > 0) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(colour.count, GL_FLOAT, stride, bytes + colour.offset);
  }
  if (const auto& texCoord = slot(VertexBuffer::TexCoordSlot); texCoord.count > 0) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(texCoord.count, GL_FLOAT, stride, bytes + texCoord.offset);
  }
}

// All four arrays are switched off, whether or not they were enabled, so the next draw starts from
// none.
void RendererOpenGL::DisableArrays() {
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void RendererOpenGL::DrawVertexBuffer(const VertexBuffer& vertexBuffer, std::span<const uint32_t> indices) {
  RequireLock();
  GLenum mode;
  switch (vertexBuffer.GetPattern()) {
    case VertexBuffer::Triangles: mode = GL_TRIANGLES; break;
    case VertexBuffer::Quads: mode = GL_QUADS; break;
    default: vyr::debug::ErrorLine("Invalid number of vertices");
  }
  EnableArrays(vertexBuffer);
  // The index count comes from the span; indices are read as 32-bit unsigned values from client
  // memory.
  glDrawElements(mode, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
  DisableArrays();
}

void RendererOpenGL::DrawVertexBuffer(const VertexBuffer& vertexBuffer) {
  RequireLock();
  GLenum mode;
  switch (vertexBuffer.GetPattern()) {
    case VertexBuffer::Lines: mode = GL_LINES; break;
    case VertexBuffer::LineStrip: mode = GL_LINE_STRIP; break;
    case VertexBuffer::Triangles: mode = GL_TRIANGLES; break;
    case VertexBuffer::Quads: mode = GL_QUADS; break;
    default: vyr::debug::ErrorLine("Invalid vertex pattern");
  }
  EnableArrays(vertexBuffer);
  // Draws every vertex in order, starting at vertex 0, without indices.
  glDrawArrays(mode, 0, vertexBuffer.GetVertexCount());
  DisableArrays();
}

// Scissoring stays enabled across draws until DisableScissor is called.
void RendererOpenGL::SetScissor(int32_t x, int32_t y, int32_t width, int32_t height) {
  RequireLock();
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, width, height);
}

void RendererOpenGL::DisableScissor() {
  RequireLock();
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace vyr::render
