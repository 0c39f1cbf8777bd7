#pragma once

#include <cstdint>
#include <span>

#include "vyr/render/colour.h"
#include "vyr/render/matrix.h"
#include "vyr/render/vertex_buffer.h"
#include "vyr/render/viewport.h"
#include "vyr/render/window.h"

namespace vyr::render {

// Draws into a window's device context. Drawing and render-state operations need the context
// locked (BeginFrame does it); the modes are plain numbers, and a number with no meaning for an
// operation leaves the state as it was.
class Renderer {
 public:
  enum AlphaBlending : int32_t { BlendOff = 0, BlendAdditive = 1, BlendTranslucent = 3 };
  enum FaceCulling : int32_t { CullOff = 0, CullFront = 1, CullBack = 2 };
  enum DepthTest : int32_t { DepthOff = 0, DepthAlways = 1, DepthLessOrEqual = 2, DepthKeepFunction = 3 };

  virtual ~Renderer() = default;

  virtual bool Initialise() = 0;
  virtual void OnResize(int32_t width, int32_t height) = 0;
  // The largest viewport the driver draws into; a window beyond it is not drawn whole, or
  // brings the driver down.
  virtual int32_t GetMaxViewportWidth() const = 0;
  virtual int32_t GetMaxViewportHeight() const = 0;
  // Loads the matrix as the model-view matrix.
  virtual void SetMatrix(const Matrix4& matrix) = 0;
  virtual const Matrix4& GetProjectionMatrix() const = 0;
  // Locks nest on one device context; locking another while locked is fatal.
  virtual void LockGLContext(DeviceContext deviceContext) = 0;
  virtual void UnlockGLContext() = 0;
  virtual void* GetContext() const = 0;
  virtual void BeginFrame(const Viewport& viewport, DeviceContext deviceContext) = 0;
  virtual void EndFrame() = 0;
  virtual void SetupViewport(const Viewport& viewport) = 0;
  virtual void SwapBuffers() = 0;
  virtual void SetClearColour(const Colour& colour) = 0;
  virtual void ClearColour() = 0;
  virtual void ClearDepth() = 0;
  // Vertical sync that the driver refuses is not an error: drawing goes on unsynchronised.
  virtual void EnableVSync(bool enable) = 0;
  virtual void SetAlphaBlending(int32_t mode) = 0;
  virtual void SetFaceCulling(int32_t mode) = 0;
  virtual void SetDepthTest(int32_t mode) = 0;
  virtual void SetLineWidth(float width) = 0;
  // Triangles or quads only.
  virtual void DrawVertexBuffer(const VertexBuffer& vertexBuffer, std::span<const uint32_t> indices) = 0;
  virtual void DrawVertexBuffer(const VertexBuffer& vertexBuffer) = 0;
  // Limits drawing to a rectangle of the viewport, in pixels from its bottom-left corner, until
  // DisableScissor (for the GUI's clipping rectangles).
  virtual void SetScissor(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  virtual void DisableScissor() = 0;
};

}  // namespace vyr::render
