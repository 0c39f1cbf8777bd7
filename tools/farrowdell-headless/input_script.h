#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Controller input for a run: lines "FRAME BUTTONS", BUTTONS being "-" (nothing held) or button
// names (UP DOWN LEFT RIGHT A B C START) joined by "+". A line's buttons are held from its frame,
// counted from 1, until the frame of the next line; frame numbers must increase from line to
// line. Blank lines and everything after a "#" are ignored.
class InputScript {
 public:
  // False with a one-line reason when the file cannot be read or a line is not understood.
  bool Load(const std::string& path, std::string& error);
  bool Parse(std::string_view text, std::string& error);

  // The controller state (busSetControllerState) during the frame.
  uint16_t ButtonsAt(uint32_t frame) const;

 private:
  struct Change {
    uint32_t frame;
    uint16_t buttons;
  };
  std::vector<Change> changes_;
};
