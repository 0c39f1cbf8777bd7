#pragma once

#include <array>
#include <cstdint>

namespace vyr::render {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;
};

struct Vector2i {
  int32_t x = 0;
  int32_t y = 0;
};

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// A 4 × 4 float matrix stored column by column, as OpenGL loads it; vectors are columns, so
// a * b applies b first.
class Matrix4 {
 public:
  // Identity.
  constexpr Matrix4() : m_{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

  static Matrix4 Translation(Vector3 offset);
  static Matrix4 Scale(Vector3 factors);
  static Matrix4 Orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
  // Vertical field of view in degrees.
  static Matrix4 Perspective(float fieldOfView, float aspect, float nearZ, float farZ);

  // Element at row r, column c.
  float operator()(int r, int c) const { return m_[c * 4 + r]; }
  float& operator()(int r, int c) { return m_[c * 4 + r]; }
  const float* Data() const { return m_.data(); }

  Matrix4 operator*(const Matrix4& other) const;
  // The point (w = 1) transformed; the result's w is dropped, as every matrix here is affine
  // or a projection whose w the caller does not need.
  Vector3 TransformPoint(Vector3 point) const;
  // Inverse of an affine matrix (rotation, scale and translation; last row 0, 0, 0, 1).
  Matrix4 AffineInverse() const;

  bool operator==(const Matrix4&) const = default;

 private:
  std::array<float, 16> m_;
};

}  // namespace vyr::render
