#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vyr::gui {

// What a folder dialog answered: the folder's full path (empty when the player cancelled), or,
// when the dialog answered with something that is not a folder, what it did, in words for the
// player.
struct PickedFolder {
  std::string folder;
  std::string problem;
};

// The desktop's own folder dialog, zenity or kdialog, run as a program beside the game: started
// directly (no shell in between), in a process group of its own, over the game window where the
// tool can be told of it, and watched once per frame, so the game's window goes on being drawn
// and answering the desktop while the dialog is open. The game never waits on it for long: what
// it prints is read as it comes, up to a folder path's worth, and a dialog that is stopped gets a
// moment to close before it is killed, with everything it started.
class FolderPicker {
 public:
  FolderPicker() = default;
  // A dialog still open is stopped.
  ~FolderPicker();
  FolderPicker(const FolderPicker&) = delete;
  FolderPicker& operator=(const FolderPicker&) = delete;

  // The first of the tools found in a folder of PATH, as a full path; empty when there is none.
  static std::string FindTool();

  // Opens the dialog of the tool; parentWindow is the desktop's number for the game window (0:
  // none known). False when the program could not be started.
  bool Start(const std::string& tool, uint64_t parentWindow);
  bool IsRunning() const { return pid_ > 0; }
  // True once the dialog has closed (or has printed more than any folder's path, when it is
  // stopped), with its answer.
  bool Poll(PickedFolder& picked);
  // Closes the dialog: asked to end (SIGTERM to its process group), killed after a second.
  void Stop();

 private:
  bool Spawn(const std::vector<std::string>& arguments);
  void ReadOutput();
  void Reap(int& status);
  PickedFolder Answer(bool chosen) const;

  std::string tool_;
  uint64_t parentWindow_ = 0;
  bool attached_ = false;
  pid_t pid_ = -1;
  int output_ = -1;
  std::string text_;
  bool overflowed_ = false;
};

}  // namespace vyr::gui
