/*
 * Packs each vertex's attributes into one block of bytes. AddLayoutElement gives a slot the
 * running stride as its offset, then resizes the block to vertex count times stride. The setters
 * and getters copy floats at the offset that SlotOffset computes after checking the vertex id.
 * Settle the layout before writing vertices: a later slot grows the stride, while the resize
 * leaves the existing bytes where they were.
 */
#include "vyr/render/vertex_buffer.h"

#include <cstring>

#include "vyr/debug/debug.h"

namespace vyr::render {

namespace {

constexpr int32_t ElementSize(VertexBuffer::ElementType type) { return type == VertexBuffer::Byte ? 1 : 4; }

}  // namespace

void VertexBuffer::AddLayoutElement(std::initializer_list<LayoutElement> elements) {
  for (const LayoutElement& element : elements) {
    Layout& layout = layout_[element.slot];
    if (layout.count > 0) vyr::debug::ErrorLine("VertexBuffer::AddLayoutElement() Element already added");
    // In the default layout, position gets offset 0, normal 12, texture coordinate 24 and colour
    // 32, for a stride of 48.
    layout = {element.type, element.count, stride_};
    stride_ += element.count * ElementSize(element.type);
  }
  bytes_.resize(static_cast<size_t>(vertexCount_) * stride_);
}

void VertexBuffer::AddDefaultLayout() {
  AddLayoutElement({{PositionSlot, Float, 3}, {NormalSlot, Float, 3}, {TexCoordSlot, Float, 2}, {ColourSlot, Float, 4}});
}

void VertexBuffer::SetVertexCount(int32_t count) {
  vertexCount_ = count;
  bytes_.resize(static_cast<size_t>(count) * stride_);
}

size_t VertexBuffer::SlotOffset(int32_t vertex, Slot slot) const {
  if (vertex < 0 || vertex >= vertexCount_) vyr::debug::ErrorLine("Bad vertex id");
  // For the colour of vertex 2 in the default layout: 2 * 48 + 32 = byte 128.
  return static_cast<size_t>(vertex) * stride_ + layout_[slot].offset;
}

void VertexBuffer::WriteFloats(int32_t vertex, Slot slot, std::initializer_list<float> values) {
  std::memcpy(bytes_.data() + SlotOffset(vertex, slot), values.begin(), values.size() * sizeof(float));
}

void VertexBuffer::SetPosition(int32_t vertex, Vector3 position) {
  WriteFloats(vertex, PositionSlot, {position.x, position.y, position.z});
}

void VertexBuffer::SetNormal(int32_t vertex, Vector3 normal) {
  WriteFloats(vertex, NormalSlot, {normal.x, normal.y, normal.z});
}

void VertexBuffer::SetTexCoord(int32_t vertex, Vector2 texCoord) {
  WriteFloats(vertex, TexCoordSlot, {texCoord.x, texCoord.y});
}

void VertexBuffer::SetColour(int32_t vertex, const Colour& colour) {
  WriteFloats(vertex, ColourSlot, {colour.r, colour.g, colour.b, colour.a});
}

Vector3 VertexBuffer::GetPosition(int32_t vertex) const {
  Vector3 position;
  // Copied rather than cast, because an offset that follows Byte elements need not be a multiple
  // of 4.
  std::memcpy(&position, bytes_.data() + SlotOffset(vertex, PositionSlot), sizeof position);
  return position;
}

Vector2 VertexBuffer::GetTexCoord(int32_t vertex) const {
  Vector2 texCoord;
  std::memcpy(&texCoord, bytes_.data() + SlotOffset(vertex, TexCoordSlot), sizeof texCoord);
  return texCoord;
}

}  // namespace vyr::render
