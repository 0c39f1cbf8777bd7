#pragma once

#include <functional>
#include <string>

#include "vyr/gui/widget.h"

namespace vyr::gui {

// A push button. Centred in its window by default; given a width, that width is what is centred.
class Button : public Widget {
 public:
  using Pressed = std::function<void(Button&)>;

  Button(std::string label, Pressed pressed = {}) : label_(std::move(label)), pressed_(std::move(pressed)) {}
  Button(std::string label, Vector2i position, Vector2i size, Pressed pressed = {})
      : Widget(position, size), label_(std::move(label)), pressed_(std::move(pressed)) {}

  void Update(float seconds) override;

  const std::string& GetLabel() const { return label_; }
  // Text after "##" is not shown but tells buttons of the same text apart.
  void SetLabel(std::string label) { label_ = std::move(label); }
  void SetPressed(Pressed pressed) { pressed_ = std::move(pressed); }

 private:
  std::string label_;
  Pressed pressed_;
};

}  // namespace vyr::gui
