#pragma once

#include <cstdint>
#include <vector>

#include "tools/farrowdell-headless/picture.h"

struct Console;

// --run-ahead N: the picture the console would show N frames later with the same buttons held,
// as the program presents it. The frames looked ahead are run from a snapshot, with no sound, and
// thrown away: the console is put back as it was, so its sound and its later frames are those of
// the run without looking ahead.
class RunAhead {
 public:
  explicit RunAhead(uint32_t frames) : frames_(frames) {}

  // Between frames, after the real frame; the console's controller state is held throughout.
  void Look(Console& console);
  // The picture the last look saw.
  const Picture& Latest() const { return picture_; }

 private:
  uint32_t frames_;
  std::vector<uint8_t> snapshot_;
  Picture picture_;
};
