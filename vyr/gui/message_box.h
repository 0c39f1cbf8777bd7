#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vyr/gui/button.h"
#include "vyr/gui/dialog_box.h"
#include "vyr/gui/text_box.h"

namespace vyr::gui {

// A dialog with a message and one button per bit of its button mask, in the order of the bits.
// Pressing a button closes the box and, once it has closed, calls back once with that button's
// bit; the owner then takes the box away. Closed from its title bar, the box answers as its first
// button would.
class MessageBox : public DialogBox {
 public:
  enum ButtonType : uint32_t {
    Cancel = 1,
    Ok = 2,
    No = 4,
    Yes = 8,
    Abort = 16,
    Retry = 32,
    Ignore = 64,
  };
  using Result = std::function<void(MessageBox&, ButtonType)>;

  MessageBox(std::string title, std::string message, uint32_t buttons, Result result);

  const std::string& GetMessage() const { return message_.GetText(); }
  const std::vector<std::unique_ptr<Button>>& GetButtons() const { return buttons_; }

 private:
  TextBox message_;
  std::vector<std::unique_ptr<Button>> buttons_;
  Result result_;
  ButtonType answer_ = Ok;
  bool answered_ = false;
};

}  // namespace vyr::gui
