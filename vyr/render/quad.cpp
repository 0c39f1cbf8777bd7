#include "vyr/render/primitive.h"

namespace vyr::render {

namespace {

constexpr Colour kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr std::array<Vector2, 4> kCornerTexCoords = {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
// Corners as (sign of the first half-extent, sign of the second), in vertex order.
constexpr std::array<Vector2, 4> kCornerSigns = {{{-1, 1}, {-1, -1}, {1, -1}, {1, 1}}};

}  // namespace

Quad::Quad(Plane plane, Vector2 halfExtents) : Primitive(VertexBuffer::Triangles) {
  vertices_.SetVertexCount(4);
  const Vector3 normal = plane == PlaneXY ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
  for (int32_t i = 0; i < 4; ++i) {
    const float a = kCornerSigns[i].x * halfExtents.x;
    const float b = kCornerSigns[i].y * halfExtents.y;
    // In the x-z plane the top edge (vertex 0 and 3) lies at -z.
    vertices_.SetPosition(i, plane == PlaneXY ? Vector3{a, b, 0} : Vector3{a, 0, -b});
    vertices_.SetNormal(i, normal);
    vertices_.SetTexCoord(i, kCornerTexCoords[i]);
    vertices_.SetColour(i, kWhite);
  }
  indices_ = plane == PlaneXY ? std::vector<uint32_t>{0, 1, 2, 0, 2, 3} : std::vector<uint32_t>{0, 1, 2, 2, 3, 0};
}

void Quad::SetTexCoords(const std::array<Vector2, 4>& texCoords) {
  for (int32_t i = 0; i < 4; ++i) {
    vertices_.SetNormal(i, {0, 0, 1});
    vertices_.SetColour(i, kWhite);
    vertices_.SetTexCoord(i, texCoords[i]);
  }
}

}  // namespace vyr::render
