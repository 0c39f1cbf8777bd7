#pragma once

#include "vyr/render/renderer.h"

namespace vyr::render {

// The renderer over fixed-function OpenGL, on a compatibility-profile context of the window's
// own. The context stays current on the main thread from construction on; the lock count only
// keeps the frame's operations on one device context.
class RendererOpenGL : public Renderer {
 public:
  // Creates the context on the window's device context (fatal when there is none), sets the
  // starting render state and logs the driver's vendor, device and version.
  explicit RendererOpenGL(DeviceContext deviceContext);
  // Lets every other thread of the process go before the drawing: the calling thread, which
  // draws, and the threads the driver draws on (Mesa's software renderer names them llvmpipe-N)
  // are put at the nice value `nice` (see vyr::thread::LowerThreadPriority).
  static void LowerDrawingPriority(int32_t nice);
  ~RendererOpenGL() override;
  RendererOpenGL(const RendererOpenGL&) = delete;
  RendererOpenGL& operator=(const RendererOpenGL&) = delete;

  bool Initialise() override { return true; }
  void OnResize(int32_t, int32_t) override {}
  int32_t GetMaxViewportWidth() const override { return maxViewport_[0]; }
  int32_t GetMaxViewportHeight() const override { return maxViewport_[1]; }
  void SetMatrix(const Matrix4& matrix) override;
  const Matrix4& GetProjectionMatrix() const override { return projection_; }
  void LockGLContext(DeviceContext deviceContext) override;
  void UnlockGLContext() override;
  void* GetContext() const override { return context_; }
  void BeginFrame(const Viewport& viewport, DeviceContext deviceContext) override;
  void EndFrame() override;
  void SetupViewport(const Viewport& viewport) override;
  void SwapBuffers() override;
  void SetClearColour(const Colour& colour) override;
  void ClearColour() override;
  void ClearDepth() override;
  void EnableVSync(bool enable) override;
  void SetAlphaBlending(int32_t mode) override;
  void SetFaceCulling(int32_t mode) override;
  void SetDepthTest(int32_t mode) override;
  void SetLineWidth(float width) override;
  void DrawVertexBuffer(const VertexBuffer& vertexBuffer, std::span<const uint32_t> indices) override;
  void DrawVertexBuffer(const VertexBuffer& vertexBuffer) override;
  void SetScissor(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void DisableScissor() override;

  int32_t GetLockCount() const { return lockCount_; }

 private:
  void RequireLock() const;
  void EnableArrays(const VertexBuffer& vertexBuffer);
  void DisableArrays();

  DeviceContext deviceContext_;
  void* context_ = nullptr;
  DeviceContext lockedDeviceContext_;
  int32_t lockCount_ = 0;
  Matrix4 projection_;
  int32_t maxViewport_[2] = {0, 0};  // as the driver reports it when the context is made
};

}  // namespace vyr::render
