#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "vyr/render/colour.h"
#include "vyr/render/matrix.h"

namespace vyr::render {

// Vertices in one block of bytes, each laid out by up to four slots (position, normal, colour,
// texture coordinate). A slot's offset is the stride at the moment it was added, so the order of
// AddLayoutElement calls decides the layout.
class VertexBuffer {
 public:
  enum Pattern : int32_t { Lines = 0, LineStrip = 1, Triangles = 2, Quads = 3 };
  enum Slot : int32_t { PositionSlot = 0, NormalSlot = 1, ColourSlot = 2, TexCoordSlot = 3 };
  static constexpr int32_t kSlotCount = 4;
  enum ElementType : int32_t { Byte = 0, Float = 1 };

  struct LayoutElement {
    Slot slot;
    ElementType type;
    int32_t count;
  };
  struct Layout {
    ElementType type = Float;
    int32_t count = 0;  // 0: the slot is not used
    int32_t offset = 0;
  };

  explicit VertexBuffer(Pattern pattern = Triangles) : pattern_(pattern) {}

  // Adding a slot twice is fatal.
  void AddLayoutElement(std::initializer_list<LayoutElement> elements);
  // Position (3 floats), normal (3), texture coordinate (2), colour (4): a stride of 48 bytes.
  void AddDefaultLayout();

  // Resizes the vertex bytes; new vertices are all zero.
  void SetVertexCount(int32_t count);

  // Vertex access; an id outside the vertex count is fatal. Each slot must have float elements
  // of at least the count written.
  void SetPosition(int32_t vertex, Vector3 position);
  void SetNormal(int32_t vertex, Vector3 normal);
  void SetTexCoord(int32_t vertex, Vector2 texCoord);
  void SetColour(int32_t vertex, const Colour& colour);
  Vector3 GetPosition(int32_t vertex) const;
  Vector2 GetTexCoord(int32_t vertex) const;

  Pattern GetPattern() const { return pattern_; }
  const Layout& GetLayout(Slot slot) const { return layout_[slot]; }
  int32_t GetStride() const { return stride_; }
  int32_t GetVertexCount() const { return vertexCount_; }
  const uint8_t* GetBytes() const { return bytes_.data(); }
  uint8_t* GetBytes() { return bytes_.data(); }

 private:
  // Byte offset of a vertex's slot; fatal for a vertex outside the count.
  size_t SlotOffset(int32_t vertex, Slot slot) const;
  void WriteFloats(int32_t vertex, Slot slot, std::initializer_list<float> values);

  Pattern pattern_;
  std::array<Layout, kSlotCount> layout_{};
  int32_t stride_ = 0;
  int32_t vertexCount_ = 0;
  std::vector<uint8_t> bytes_;
};

}  // namespace vyr::render
