/*
 * Builds and combines the 4 × 4 matrices the renderer loads into OpenGL. Each builder starts from
 * the identity the default constructor makes and writes only the entries it needs, addressing
 * (row, column) over column-major storage, so Data() already has the layout glLoadMatrixf expects.
 */
#include "vyr/render/matrix.h"

#include <cmath>
#include <numbers>

namespace vyr::render {

Matrix4 Matrix4::Translation(Vector3 offset) {
  Matrix4 result;
  result(0, 3) = offset.x;
  result(1, 3) = offset.y;
  result(2, 3) = offset.z;
  return result;
}

Matrix4 Matrix4::Scale(Vector3 factors) {
  Matrix4 result;
  result(0, 0) = factors.x;
  result(1, 1) = factors.y;
  result(2, 2) = factors.z;
  return result;
}

// Maps left..right and bottom..top to -1..1, and depth nearZ..farZ to -1..1 with z negated. For
// OrthographicPixels at width 800, (0, 0) = 2 / 800 = 0.0025 and (0, 3) = -800 / 800 = -1, so x =
// 0 lands at -1 and x = 800 at +1.
Matrix4 Matrix4::Orthographic(float left, float right, float bottom, float top, float nearZ, float farZ) {
  Matrix4 result;
  result(0, 0) = 2.0f / (right - left);
  result(1, 1) = 2.0f / (top - bottom);
  result(2, 2) = -2.0f / (farZ - nearZ);
  result(0, 3) = -(right + left) / (right - left);
  result(1, 3) = -(top + bottom) / (top - bottom);
  result(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
  return result;
}

Matrix4 Matrix4::Perspective(float fieldOfView, float aspect, float nearZ, float farZ) {
  // Degrees times π over 360 is half the angle in radians: 45 degrees gives f = 1 / tan(22.5°) ≈
  // 2.414, and with aspect 16 / 9 the (0, 0) entry is about 1.358.
  const float f = 1.0f / std::tan(fieldOfView * std::numbers::pi_v<float> / 360.0f);
  Matrix4 result;
  result(0, 0) = f / aspect;
  result(1, 1) = f;
  result(2, 2) = (farZ + nearZ) / (nearZ - farZ);
  result(2, 3) = 2.0f * farZ * nearZ / (nearZ - farZ);
  // The -1 in row 3 copies -z into w, so OpenGL's divide by w produces the perspective.
  result(3, 2) = -1.0f;
  result(3, 3) = 0.0f;
  return result;
}

Matrix4 Matrix4::operator*(const Matrix4& other) const {
  Matrix4 result;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += (*this)(r, k) * other(k, c);
      result(r, c) = sum;
    }
  }
  return result;
}

Vector3 Matrix4::TransformPoint(Vector3 point) const {
  const Matrix4& m = *this;
  return {m(0, 0) * point.x + m(0, 1) * point.y + m(0, 2) * point.z + m(0, 3),
          m(1, 0) * point.x + m(1, 1) * point.y + m(1, 2) * point.z + m(1, 3),
          m(2, 0) * point.x + m(2, 1) * point.y + m(2, 2) * point.z + m(2, 3)};
}

// The upper 3 × 3 part is inverted by its adjugate; the translation is then moved back through
// that inverse.
Matrix4 Matrix4::AffineInverse() const {
  const Matrix4& m = *this;
  const float c00 = m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1);
  const float c01 = m(1, 2) * m(2, 0) - m(1, 0) * m(2, 2);
  const float c02 = m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0);
  // The determinant is expanded along the first row with the three cofactors above; a matrix with
  // no inverse divides by zero and fills the result with infinities or NaN.
  const float inverseDeterminant = 1.0f / (m(0, 0) * c00 + m(0, 1) * c01 + m(0, 2) * c02);
  Matrix4 result;
  result(0, 0) = c00 * inverseDeterminant;
  result(0, 1) = (m(0, 2) * m(2, 1) - m(0, 1) * m(2, 2)) * inverseDeterminant;
  result(0, 2) = (m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1)) * inverseDeterminant;
  result(1, 0) = c01 * inverseDeterminant;
  result(1, 1) = (m(0, 0) * m(2, 2) - m(0, 2) * m(2, 0)) * inverseDeterminant;
  result(1, 2) = (m(0, 2) * m(1, 0) - m(0, 0) * m(1, 2)) * inverseDeterminant;
  result(2, 0) = c02 * inverseDeterminant;
  result(2, 1) = (m(0, 1) * m(2, 0) - m(0, 0) * m(2, 1)) * inverseDeterminant;
  result(2, 2) = (m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0)) * inverseDeterminant;
  for (int r = 0; r < 3; ++r) {
    // The inverse translation is -(inverse 3 × 3) × t; a pure translation by (2, 3, 4) inverts to
    // (-2, -3, -4).
    result(r, 3) = -(result(r, 0) * m(0, 3) + result(r, 1) * m(1, 3) + result(r, 2) * m(2, 3));
  }
  return result;
}

}  // namespace vyr::render
