#include "vyr/gui/widget.h"

#include <imgui.h>

#include <algorithm>
#include <random>

namespace vyr::gui {

namespace {

// Drawn from a generator seeded once from the system's random source: 64 bits make two equal
// identities among a program's few hundred widgets practically impossible.
uint64_t NewIdentity() {
  static std::mt19937_64 generator{std::random_device{}()};
  return generator();
}

}  // namespace

Widget::Widget() : Widget({0, 0}, {0, 0}) {}

Widget::Widget(Vector2i position, Vector2i size)
    : identity_(NewIdentity()),
      centred_(position.x == 0 && position.y == 0 && size.x == 0 && size.y == 0),
      position_(position),
      size_(size) {}

void Widget::PlaceOnSameLine() const {
  if (sameLine_) ImGui::SameLine();
}

void Widget::PlaceCentred(float width) {
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowWidth() / 2.0f - width / 2.0f));
}

}  // namespace vyr::gui
