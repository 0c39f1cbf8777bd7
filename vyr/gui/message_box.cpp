#include "vyr/gui/message_box.h"

namespace vyr::gui {

namespace {

struct ButtonKind {
  MessageBox::ButtonType type;
  const char* label;
};

constexpr ButtonKind kButtonKinds[] = {
    {MessageBox::Cancel, "Cancel"}, {MessageBox::Ok, "Ok"},       {MessageBox::No, "No"},
    {MessageBox::Yes, "Yes"},       {MessageBox::Abort, "Abort"}, {MessageBox::Retry, "Retry"},
    {MessageBox::Ignore, "Ignore"},
};

// Wide enough for every label, so a row of buttons reads as a row.
constexpr int32_t kButtonWidth = 100;

}  // namespace

// The first button is centred under the message; any others follow on its line. The answer waits
// for the box to close: its owner may then take it away at once.
MessageBox::MessageBox(std::string title, std::string message, uint32_t buttons, Result result)
    : DialogBox(std::move(title)), message_(std::move(message)), result_(std::move(result)) {
  AddWidget(&message_);
  for (const ButtonKind& kind : kButtonKinds) {
    if ((buttons & kind.type) == 0) continue;
    auto button = std::make_unique<Button>(kind.label, [this, type = kind.type](Button&) {
      answer_ = type;
      Close();
    });
    button->SetSize(kButtonWidth, 0);
    button->SetSameLine(!buttons_.empty());
    AddWidget(button.get());
    if (buttons_.empty()) answer_ = kind.type;
    buttons_.push_back(std::move(button));
  }
  SetCloseCallback([this](DialogBox&) {
    if (answered_) return;
    answered_ = true;
    if (result_) result_(*this, answer_);
  });
}

}  // namespace vyr::gui
