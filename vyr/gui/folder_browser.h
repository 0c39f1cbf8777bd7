#pragma once

#include <functional>
#include <string>

#include "vyr/gui/button.h"
#include "vyr/gui/combo_box.h"
#include "vyr/gui/dialog_box.h"
#include "vyr/gui/text_box.h"

namespace vyr::gui {

// The GUI's own folder dialog, for desktops without zenity or kdialog: the folder it is in, a
// list of the folders inside it (choosing one goes there), and "Up", "Choose" and "Cancel". It
// starts in the player's home folder, and gives its answer once it has closed.
class FolderBrowser : public DialogBox {
 public:
  // Shown folders per listing at most: a folder with more is shown in part.
  static constexpr size_t kMaxListed = 5000;
  using Finished = std::function<void(const std::string& folder)>;

  explicit FolderBrowser(Finished finished);

 private:
  void Enter(std::string folder);
  void Answer(std::string folder);

  std::string folder_;
  std::string answer_;
  TextBox location_{""};
  ComboBox folders_;
  Button up_;
  Button choose_;
  Button cancel_;
  Finished finished_;
  bool answered_ = false;
};

}  // namespace vyr::gui
