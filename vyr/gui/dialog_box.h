#pragma once

#include <functional>
#include <string>

#include "vyr/gui/window.h"

namespace vyr::gui {

// A modal window: while it is shown nothing else takes input. It opens the first time it is
// updated, centred on the display and fitted to its content. Closing it (Close, or the close box
// of its title bar) asks its owner to take it away: the close callback runs every frame until the
// owner has removed it from the GUI, usually with RemoveWindow and DeferDelete.
class DialogBox : public Window {
 public:
  using CloseRequested = std::function<void(DialogBox&)>;

  explicit DialogBox(std::string title, CloseRequested close = {});

  void Update(float seconds) override;

  void Close() { closeRequested_ = true; }
  bool IsCloseRequested() const { return closeRequested_; }
  void SetCloseCallback(CloseRequested close) { close_ = std::move(close); }

 private:
  bool opened_ = false;
  bool closeRequested_ = false;
  CloseRequested close_;
};

}  // namespace vyr::gui
