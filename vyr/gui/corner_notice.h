#pragma once

#include <string>

#include "vyr/gui/window.h"

namespace vyr::gui {

// A short text in the lower right corner of the display for a few seconds, over whatever is
// shown. It takes no input and never takes the focus, so the game and any window the player is
// using go on as if it were not there. Added to a GUI once; hidden until shown.
class CornerNotice : public Window {
 public:
  CornerNotice();

  // Shows the text from the next frame for the time given (another text shown meanwhile takes
  // its place and time).
  void ShowFor(std::string text, float seconds);
  // Gone before its time.
  void Dismiss() { remaining_ = 0.0f; }
  bool IsShowing() const { return remaining_ > 0.0f; }
  // The text shown; empty when none is.
  std::string GetText() const { return IsShowing() ? text_ : std::string(); }

  // Counts the time down: the notice is gone once its time has passed in frames of the GUI.
  void Update(float seconds) override;
  bool TakesInput() const override { return false; }

 private:
  std::string text_;
  float remaining_ = 0.0f;
};

}  // namespace vyr::gui
