#pragma once

#include <functional>
#include <string>

#include "vyr/gui/widget.h"

namespace vyr::gui {

// A labelled tick box. SetChecked changes it without calling back; the player's changes call back.
class CheckBox : public Widget {
 public:
  using Changed = std::function<void(CheckBox&, bool)>;

  CheckBox(std::string label, Changed changed = {}) : label_(std::move(label)), changed_(std::move(changed)) {}

  void Update(float seconds) override;

  void SetChecked(bool checked) { checked_ = checked; }
  bool IsChecked() const { return checked_; }

 private:
  std::string label_;
  bool checked_ = false;
  Changed changed_;
};

}  // namespace vyr::gui
