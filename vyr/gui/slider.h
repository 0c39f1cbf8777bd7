#pragma once

#include <functional>
#include <string>

#include "vyr/gui/widget.h"

namespace vyr::gui {

// A value between a minimum and a maximum, shown with two decimals. Dragged with the mouse; from
// the keyboard or gamepad it is taken with Return/Space (A), moved with the arrows (d-pad) by a
// hundredth of its range a step, and let go with the same key or Escape (B). SetValue changes it
// without calling back.
class Slider : public Widget {
 public:
  using Changed = std::function<void(Slider&, float)>;

  // The step is taken for callers that think in steps; the slider moves as described above.
  Slider(std::string label, float minimum, float maximum, float value, float /*step*/, Changed changed = {})
      : label_(std::move(label)), value_(value), minimum_(minimum), maximum_(maximum), changed_(std::move(changed)) {}

  void Update(float seconds) override;

  void SetValue(float value) { value_ = value; }
  float GetValue() const { return value_; }

 private:
  std::string label_;
  float value_;
  float minimum_;
  float maximum_;
  Changed changed_;
};

}  // namespace vyr::gui
