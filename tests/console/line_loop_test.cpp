#include "console/line_loop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "console/bus/bus.h"
#include "console/console.h"
#include "console/pad_buttons.h"
#include "console/vdp/vdp.h"
#include "tests/console/test_console.h"

namespace {

// Where the test cartridge logs the HV counter at each interrupt of a frame (see test_rom.s).
constexpr uint32_t kBeamLog = 0xFF0000;
// The HV counter reads 0xFF for positions beyond 255, as the line event's 365 is.
constexpr uint16_t kLineEventCounter = 0xFF;

class LineLoopTest : public ::testing::Test {
 protected:
  void RunFrame(uint16_t buttons = 0) {
    busSetControllerState(console, buttons);
    emulateM68kFrame(console);
  }

  // One line of the picture, 320 pixels.
  std::vector<uint32_t> DisplayLine(uint32_t line) const {
    const uint32_t* row = &console.vdp.renderer.picture[line * kPictureMaxWidth];
    return std::vector<uint32_t>(row, row + kPictureMaxWidth);
  }

  uint16_t WorkRamWord(uint32_t address) const { return console_test::WorkRamWord(console, address); }

  std::unique_ptr<Console> owned_ = console_test::MakeTestConsole();
  Console& console = *owned_;
};

// The cartridge sets the reload value to 0 and runs single-cycle instructions, so each handler's
// first instruction sees the beam where its interrupt was requested.
TEST_F(LineLoopTest, ReloadZeroInterruptsOnLines0To224AndTheVerticalInterruptComesAtCycle109583) {
  for (int frame = 0; frame < 3; ++frame) RunFrame();
  for (uint32_t line = 0; line <= kLastCountedLine; ++line) {
    ASSERT_EQ(WorkRamWord(kBeamLog + 2 * line), line << 8 | kLineEventCounter) << "line " << line;
  }
  // A level 4 request after the vertical interrupt would have overwritten the first entry.
  EXPECT_EQ(WorkRamWord(kBeamLog + 2 * 225), kVerticalInterruptLine << 8 | kVerticalInterruptPosition);
  static_assert(kVerticalInterruptCycle == 109583);
}

// The cartridge changes the backdrop colour in every vertical interrupt while B is held, and
// picks the display height there by C: the lines of the next frame that are rendered show a new
// colour, the others keep their pixels. (The height set at line 225 already counts for the
// same frame's later lines, so each case first runs a frame to settle it.)
TEST_F(LineLoopTest, RendersLines0To223OrInTheTallMode0To239) {
  struct Case {
    uint16_t buttons;
    uint32_t renderedLines;
  };
  const uint16_t newColour = padButtonBits(PadButton::B);
  for (const Case& test : {Case{newColour, 224}, Case{static_cast<uint16_t>(newColour | padButtonBits(PadButton::C)), 240}}) {
    RunFrame(test.buttons);
    std::vector<std::vector<uint32_t>> before;
    for (uint32_t line = 0; line < kPictureMaxLines; ++line) before.push_back(DisplayLine(line));
    RunFrame(test.buttons);
    for (uint32_t line = 0; line < kPictureMaxLines; ++line) {
      EXPECT_EQ(DisplayLine(line) != before[line], line < test.renderedLines)
          << "line " << line << " of a frame with " << test.renderedLines << " lines";
    }
  }
}

}  // namespace
