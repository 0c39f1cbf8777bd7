#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vyr::gui {

// The desktop's own folder dialog, zenity or kdialog, run as a program beside the game: started
// directly (no shell in between), over the game window where the tool can be told of it, and
// watched once per frame, so the game's window goes on being drawn and answering the desktop
// while the dialog is open.
class FolderPicker {
 public:
  FolderPicker() = default;
  // A dialog still open is closed.
  ~FolderPicker();
  FolderPicker(const FolderPicker&) = delete;
  FolderPicker& operator=(const FolderPicker&) = delete;

  // The first of the tools found in a folder of PATH, as a full path; empty when there is none.
  static std::string FindTool();

  // Opens the dialog of the tool; parentWindow is the desktop's number for the game window (0:
  // none known). False when the program could not be started.
  bool Start(const std::string& tool, uint64_t parentWindow);
  bool IsRunning() const { return pid_ > 0; }
  // True once the dialog has closed, with the folder chosen: empty when the player cancelled
  // or the dialog failed.
  bool Poll(std::string& folder);

 private:
  bool Spawn(const std::vector<std::string>& arguments);
  void ReadOutput();
  void Stop();

  std::string tool_;
  uint64_t parentWindow_ = 0;
  bool attached_ = false;
  pid_t pid_ = -1;
  int output_ = -1;
  std::string text_;
  bool overflowed_ = false;
};

}  // namespace vyr::gui
