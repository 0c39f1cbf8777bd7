#pragma once

#include <string>

#include "vyr/gui/widget.h"

namespace vyr::gui {

// A line (or lines, split at "\n") of text.
class TextBox : public Widget {
 public:
  explicit TextBox(std::string text) : text_(std::move(text)) {}

  void Update(float seconds) override;

  void SetText(std::string text) { text_ = std::move(text); }
  const std::string& GetText() const { return text_; }

 private:
  std::string text_;
};

}  // namespace vyr::gui
