#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "vyr/render/entity.h"
#include "vyr/render/vertex_buffer.h"

namespace vyr::render {

// A shape: an entity with its vertices (default layout) and 32-bit vertex indices.
class Primitive : public Entity {
 public:
  explicit Primitive(VertexBuffer::Pattern pattern = VertexBuffer::Triangles) : vertices_(pattern) {
    vertices_.AddDefaultLayout();
  }

  const VertexBuffer& GetVertexBuffer() const { return vertices_; }
  const std::vector<uint32_t>& GetIndexBuffer() const { return indices_; }

 protected:
  VertexBuffer vertices_;
  std::vector<uint32_t> indices_;
};

// Two triangles around the origin. In the x-y plane (normal +z), vertex 0 is the top-left corner
// and the rest follow counter-clockwise, so the front faces the viewer; the texture's first row
// lies along the top edge.
class Quad : public Primitive {
 public:
  enum Plane : int32_t { PlaneXY = 0, PlaneXZ = 1 };

  Quad(Plane plane, Vector2 halfExtents);

  // Rewrites every vertex with normal (0, 0, 1), white and the given texture coordinate, in
  // vertex order.
  void SetTexCoords(const std::array<Vector2, 4>& texCoords);
};

}  // namespace vyr::render
