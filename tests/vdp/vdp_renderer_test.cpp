#include <gtest/gtest.h>

#include "console/vdp/vdp.h"
#include "tests/support/child_process.h"
#include "tests/vdp/vdp_fixture.h"

namespace {

using namespace vdp_scene;

// Colours of the test scenes: palette line 0 holds the plane and sprite colours, palette
// line 2 the backdrop.
constexpr uint32_t kRed = 1;
constexpr uint32_t kGreen = 2;
constexpr uint32_t kBlue = 3;
constexpr uint32_t kWhite = 4;
constexpr uint32_t kBackdropIndex = 0x21;
const uint32_t kRedPixel = pixelOf(7, 0, 0);
const uint32_t kGreenPixel = pixelOf(0, 7, 0);
const uint32_t kBluePixel = pixelOf(0, 0, 7);
const uint32_t kWhitePixel = pixelOf(7, 7, 7);
const uint32_t kBackdropPixel = pixelOf(2, 2, 2);

// Patterns: 0 stays transparent, 1 to 4 are solid in the colour of the same number.
class VdpRenderer : public VdpTest {
 protected:
  void SetUp() override {
    VdpTest::SetUp();
    standardDisplay();
    setRegister(7, kBackdropIndex);
    setColour(kRed, colour(7, 0, 0));
    setColour(kGreen, colour(0, 7, 0));
    setColour(kBlue, colour(0, 0, 7));
    setColour(kWhite, colour(7, 7, 7));
    setColour(kBackdropIndex, colour(2, 2, 2));
    for (uint32_t c = kRed; c <= kWhite; ++c) solidPattern(c, c);
    // Sprite 0 sits far below the display and ends the list unless a test links it on.
    setSprite(0, {.x = 1, .y = 1});
  }

  // The colours of console columns first to last on line y.
  std::vector<uint32_t> columns(uint32_t y, uint32_t first, uint32_t last) {
    std::vector<uint32_t> row;
    for (uint32_t x = first; x <= last; ++x) row.push_back(pixel(x, y));
    return row;
  }
};

TEST_F(VdpRenderer, ColourWordsBecomeComponentsInStepsOf32) {
  const struct {
    uint16_t word;
    uint32_t pixel;
  } cases[] = {
      {colour(7, 7, 7), 0x00E0E0E0}, {colour(7, 0, 0), 0x00E00000}, {colour(0, 7, 0), 0x0000E000},
      {colour(0, 0, 7), 0x000000E0}, {colour(1, 2, 3), 0x00204060}, {0xF111, 0x00000000},  // unused bits ignored
  };
  for (const auto& c : cases) {
    setColour(kBackdropIndex, c.word);
    render(10, 10);
    EXPECT_EQ(pixel(0, 10), c.pixel) << std::hex << c.word;
  }
}

TEST_F(VdpRenderer, LineLandsOnItsRowOfThePicture) {
  setCell(kPlaneA, 0, 0, entry(kRed));
  setColour(kBackdropIndex, colour(0, 0, 7));
  vdpRenderLine(console, 2);
  vdpRenderLine(console, 4);
  setColour(kBackdropIndex, colour(2, 2, 2));
  render(3, 3);
  EXPECT_EQ(pixel(0, 3), kRedPixel);
  EXPECT_EQ(pixel(319, 3), kBackdropPixel);
  // The neighbouring lines keep what they had; lines that were never drawn stay empty.
  EXPECT_EQ(pixel(319, 2), kBluePixel);
  EXPECT_EQ(pixel(319, 4), kBluePixel);
  EXPECT_EQ(pixel(0, 1), 0u);
  EXPECT_EQ(pixel(0, 5), 0u);
}

TEST_F(VdpRenderer, PictureGivesTheDisplaysWidthLinesAndBorder) {
  const ConsolePicture wide = vdpPicture(console);
  EXPECT_EQ(wide.pixels, console.vdp.renderer.picture.data());
  EXPECT_EQ(wide.width, 320u);
  EXPECT_EQ(wide.lines, 224u);
  EXPECT_EQ(wide.border, kBackdropPixel);
  setRegister(12, 0x00);
  setRegister(1, 0x48);  // 240 lines
  setColour(kBackdropIndex, colour(0, 0, 7));
  const ConsolePicture narrow = vdpPicture(console);
  EXPECT_EQ(narrow.width, 256u);
  EXPECT_EQ(narrow.lines, 240u);
  EXPECT_EQ(narrow.border, kBluePixel);
}

TEST_F(VdpRenderer, DisplayOffShowsOnlyTheBackdropAndScansNoSprites) {
  setCell(kPlaneA, 0, 0, entry(kRed));
  setCell(kPlaneB, 1, 0, entry(kGreen));
  setSprite(0, {.x = 128 + 16, .y = 128});
  setRegister(1, 0x00);
  render(0, 2);
  for (uint32_t y = 0; y <= 2; ++y) {
    EXPECT_EQ(columns(y, 0, 319), std::vector<uint32_t>(320, kBackdropPixel)) << "line " << y;
  }

  // Turned on again, the line after shows the planes but no sprite: none was scanned for it.
  setRegister(1, 0x40);
  vdpRenderLine(console, 3);
  EXPECT_EQ(pixel(0, 3), kRedPixel);
  EXPECT_EQ(pixel(8, 3), kGreenPixel);
  EXPECT_EQ(pixel(16, 3), kBackdropPixel);
}

TEST_F(VdpRenderer, NarrowModeLeavesTheLastSixtyFourColumnsToTheBackdrop) {
  setRegister(12, 0x00);
  for (uint32_t cell = 0; cell < 64; ++cell) setCell(kPlaneA, cell, 0, entry(kRed));
  // A row of sprites reaching past column 255.
  for (uint32_t i = 0; i < 4; ++i) {
    setSprite(i, {.x = 128 + 240 + 16 * i,
                  .y = 128,
                  .widthCells = 2,
                  .link = i + 1 < 4 ? i + 1 : 0,
                  .attributes = entry(kWhite)});
  }
  render(0, 1);
  const std::vector<uint32_t> line = columns(1, 0, 319);
  EXPECT_EQ(std::vector<uint32_t>(line.begin(), line.begin() + 240), std::vector<uint32_t>(240, kRedPixel));
  EXPECT_EQ(std::vector<uint32_t>(line.begin() + 256, line.end()), std::vector<uint32_t>(64, kBackdropPixel));
}

// Each combination of plane A, plane B and sprite pixel (absent, low, high priority) gets its own
// cell column; the expected layer is the first present one in the console's order from front to
// back.
TEST_F(VdpRenderer, LayersShowInPriorityOrder) {
  enum Class { kAbsent, kLow, kHigh };
  struct Layer {
    Class cls;
    uint32_t colourIndex;
    bool hasPriority() const { return cls == kHigh; }
  };
  uint32_t nextSprite = 1;
  setSprite(0, {.x = 1, .y = 1, .link = 1});
  struct Expectation {
    uint32_t column;
    uint32_t pixel;
    Class a, b, s;
  };
  std::vector<Expectation> expectations;
  for (uint32_t combination = 0; combination < 27; ++combination) {
    const Layer a{Class(combination % 3), kRed}, b{Class(combination / 3 % 3), kGreen},
        s{Class(combination / 9), kBlue};
    if (a.cls != kAbsent) setCell(kPlaneA, combination, 0, entry(kRed, 0, a.hasPriority() ? kPriority : 0));
    if (b.cls != kAbsent) setCell(kPlaneB, combination, 0, entry(kGreen, 0, b.hasPriority() ? kPriority : 0));
    if (s.cls != kAbsent) {
      setSprite(nextSprite, {.x = 128 + 8 * combination,
                             .y = 128,
                             .link = nextSprite + 1,
                             .attributes = entry(kBlue, 0, s.hasPriority() ? kPriority : 0)});
      ++nextSprite;
    }
    const std::pair<Layer, uint32_t> frontToBack[] = {
        {s, kHigh}, {a, kHigh}, {b, kHigh}, {s, kLow}, {a, kLow}, {b, kLow},
    };
    uint32_t expected = kBackdropPixel;
    for (const auto& [layer, cls] : frontToBack) {
      if (layer.cls == cls) {
        expected = layer.colourIndex == kRed ? kRedPixel : layer.colourIndex == kGreen ? kGreenPixel : kBluePixel;
        break;
      }
    }
    expectations.push_back({8 * combination, expected, a.cls, b.cls, s.cls});
  }
  setSprite(nextSprite, {.x = 1, .y = 1});  // off screen, ends the list
  render(0, 1);
  for (const Expectation& e : expectations) {
    EXPECT_EQ(pixel(e.column, 1), e.pixel) << "plane A " << e.a << ", plane B " << e.b << ", sprite " << e.s;
  }
}

TEST_F(VdpRenderer, SpritesEarlierInLinkOrderWin) {
  // Link order 0, 2, 1: sprite 2 is reached before sprite 1 although it comes later in the table.
  setSprite(0, {.x = 1, .y = 1, .link = 2});
  setSprite(2, {.x = 128 + 4, .y = 128, .link = 1, .attributes = entry(kGreen)});
  setSprite(1, {.x = 128, .y = 128, .attributes = entry(kRed)});
  render(0, 1);
  EXPECT_EQ(columns(1, 0, 12),
            (std::vector<uint32_t>{kRedPixel, kRedPixel, kRedPixel, kRedPixel, kGreenPixel, kGreenPixel, kGreenPixel,
                                   kGreenPixel, kGreenPixel, kGreenPixel, kGreenPixel, kGreenPixel, kBackdropPixel}));
}

// The renderer keeps the sprite list it read while the table's VRAM is not written; register 5
// moving the table (here to the other half of the same page) brings in the other list.
TEST_F(VdpRenderer, Register5PicksTheSpriteTable) {
  setSprite(0, {.x = 128, .y = 128, .attributes = entry(kRed)});
  constexpr uint32_t kOtherTable = kSprites + 512;
  writeVram(kOtherTable, {128, 0, entry(kGreen), 128 + 8});
  render(0, 1);
  EXPECT_EQ(pixel(0, 1), kRedPixel);
  setRegister(5, kOtherTable / 512);
  render(0, 1);
  EXPECT_EQ(pixel(0, 1), kBackdropPixel);
  EXPECT_EQ(pixel(8, 1), kGreenPixel);
}

TEST_F(VdpRenderer, SpriteBudgetPerLineIs20WideAnd16Narrow) {
  for (const auto& [mode, budget] : {std::pair{0x81, 20u}, std::pair{0x00, 16u}}) {
    SCOPED_TRACE(testing::Message() << "register 12 = " << mode);
    setRegister(12, static_cast<uint8_t>(mode));
    // 22 sprites one cell apart on lines 0 to 7, sprite 0 among them; the first one beyond the
    // budget moves to lines 8 to 15, where it is alone and shows.
    for (uint32_t i = 0; i < 22; ++i) {
      setSprite(i, {.x = 128 + 8 * i,
                    .y = i == budget ? 136u : 128u,
                    .link = i + 1 < 22 ? i + 1 : 0,
                    .attributes = entry(kRed)});
    }
    render(0, 9);
    for (uint32_t i = 0; i < 22; ++i) {
      EXPECT_EQ(pixel(8 * i, 1), i < budget ? kRedPixel : kBackdropPixel) << "sprite " << i;
    }
    EXPECT_EQ(pixel(8 * budget, 9), kRedPixel);
  }
}

TEST_F(VdpRenderer, SpriteAtXZeroMasksLaterSpritesOnItsLines) {
  setSprite(0, {.x = 0, .y = 128, .link = 1});  // entry 0 never masks
  setSprite(1, {.x = 128, .y = 128, .link = 2, .attributes = entry(kRed)});
  setSprite(2, {.x = 128, .y = 136, .link = 3, .attributes = entry(kRed)});
  setSprite(3, {.x = 0, .y = 136, .link = 4});  // masks on lines 8 to 15 only
  setSprite(4, {.x = 128 + 16, .y = 128, .link = 5, .attributes = entry(kGreen)});
  setSprite(5, {.x = 128 + 16, .y = 136, .attributes = entry(kGreen)});
  render(0, 9);
  EXPECT_EQ(pixel(0, 7), kRedPixel);
  EXPECT_EQ(pixel(16, 7), kGreenPixel);
  EXPECT_EQ(pixel(0, 9), kRedPixel);  // reached before the mask
  EXPECT_EQ(pixel(16, 9), kBackdropPixel);
}

TEST_F(VdpRenderer, SpritesAreClippedAtBothEdgesOfTheLine) {
  // Two cells wide: red on the left, green on the right (patterns run down the columns).
  setSprite(0, {.x = 128 - 12, .y = 128, .widthCells = 2, .link = 1, .attributes = entry(kRed)});
  setSprite(1, {.x = 128 + 316, .y = 128, .widthCells = 2, .attributes = entry(kRed)});
  render(0, 1);
  EXPECT_EQ(columns(1, 0, 4),
            (std::vector<uint32_t>{kGreenPixel, kGreenPixel, kGreenPixel, kGreenPixel, kBackdropPixel}));
  EXPECT_EQ(columns(1, 315, 319), (std::vector<uint32_t>{kBackdropPixel, kRedPixel, kRedPixel, kRedPixel, kRedPixel}));
}

TEST_F(VdpRenderer, FirstDisplayLineHasNoSprites) {
  rowPattern(5, {kRed, kGreen, kBlue, kWhite, kRed, kGreen, kBlue, kWhite});
  setSprite(0, {.x = 128, .y = 128, .attributes = entry(5)});
  render(0, 2);
  EXPECT_EQ(pixel(0, 0), kBackdropPixel);
  EXPECT_EQ(pixel(0, 1), kGreenPixel);
  EXPECT_EQ(pixel(0, 2), kBluePixel);
}

TEST_F(VdpRenderer, FlippedSpritesMirrorTheirRowsAndColumns) {
  // Two cells wide, two high: patterns run down the columns, 5 and 6 on the left, 7 and 8 on
  // the right. Pattern 5 marks its top row, 6 its bottom row; 7 and 8 are plain white.
  rowPattern(5, {kRed, 0, 0, 0, 0, 0, 0, 0});
  rowPattern(6, {0, 0, 0, 0, 0, 0, 0, kGreen});
  solidPattern(7, kWhite);
  solidPattern(8, kWhite);
  struct Case {
    uint16_t flags;
    uint32_t redLine, greenLine;  // where the marked rows show
    uint32_t markedColumn;        // left edge of the marked cell column
  };
  // Sprite rows 0 to 15 fall on display lines 1 to 16.
  const Case cases[] = {
      {0, 1, 16, 0},
      {kVerticalFlip, 16, 1, 0},
      {kHorizontalFlip, 1, 16, 8},
      {kVerticalFlip | kHorizontalFlip, 16, 1, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
    setSprite(0, {.x = 128, .y = 129, .widthCells = 2, .heightCells = 2, .attributes = entry(5, 0, c.flags)});
    render(0, 17);
    const uint32_t other = 8 - c.markedColumn;
    EXPECT_EQ(pixel(c.markedColumn, 1), c.redLine == 1 ? kRedPixel : c.greenLine == 1 ? kGreenPixel : kBackdropPixel);
    EXPECT_EQ(pixel(c.markedColumn + 7, 16), c.redLine == 16 ? kRedPixel : kGreenPixel);
    EXPECT_EQ(pixel(c.markedColumn, 8), kBackdropPixel);
    EXPECT_EQ(pixel(other, 8), kWhitePixel);
    EXPECT_EQ(pixel(other + 7, 16), kWhitePixel);
    EXPECT_EQ(pixel(16, 8), kBackdropPixel);
  }
}

TEST_F(VdpRenderer, FlippedPlaneCellsMirrorTheirPattern) {
  // Pattern 5: one red pixel in the top left corner, the rest of the top row green.
  rowPattern(5, {kGreen, 0, 0, 0, 0, 0, 0, 0});
  writeVram(5 * 32, {0x1222});
  const struct {
    uint16_t flags;
    uint32_t redX, redY;
  } cases[] = {{0, 0, 0}, {kHorizontalFlip, 7, 0}, {kVerticalFlip, 0, 7}, {kHorizontalFlip | kVerticalFlip, 7, 7}};
  for (const auto& c : cases) {
    setCell(kPlaneA, 0, 0, entry(5, 0, c.flags));
    render(0, 7);
    EXPECT_EQ(pixel(c.redX, c.redY), kRedPixel) << "flags 0x" << std::hex << c.flags;
    EXPECT_EQ(pixel(7 - c.redX, c.redY), kGreenPixel) << "flags 0x" << std::hex << c.flags;
    EXPECT_EQ(pixel(c.redX, 7 - c.redY), kBackdropPixel) << "flags 0x" << std::hex << c.flags;
  }
}

TEST_F(VdpRenderer, PlaneCellsTakeTheirPaletteLine) {
  setColour(16 * 3 + kRed, colour(0, 0, 7));
  setCell(kPlaneB, 0, 0, entry(kRed, 3));
  setCell(kPlaneB, 1, 0, entry(kRed, 0));
  render(0, 0);
  EXPECT_EQ(pixel(0, 0), kBluePixel);
  EXPECT_EQ(pixel(8, 0), kRedPixel);
}

// Lines are kept from one frame to the next. One whose plane has moved sideways keeps the cells
// it still shows and fetches those it now shows, whose patterns may lie elsewhere in VRAM; a later
// change to those patterns is drawn all the same.
TEST_F(VdpRenderer, CellsScrolledIntoViewFollowTheirPatterns) {
  for (uint32_t cell = 0; cell < 40; ++cell) setCell(kPlaneA, cell, 0, entry(kGreen));
  constexpr uint32_t kPatternInAnotherPage = 40;
  solidPattern(kPatternInAnotherPage, kRed);
  setCell(kPlaneA, 40, 0, entry(kPatternInAnotherPage));
  render(0, 0);
  render(0, 0);
  writeVram(kHScroll, {static_cast<uint16_t>(-8), 0});  // cells 1 to 40 in view
  render(0, 0);
  EXPECT_EQ(pixel(0, 0), kGreenPixel);
  EXPECT_EQ(pixel(319, 0), kRedPixel);
  solidPattern(kPatternInAnotherPage, kBlue);
  render(0, 0);
  EXPECT_EQ(pixel(319, 0), kBluePixel);
}

// Plane A's column 0 holds one red pixel column in cell 0 of every row; its position on
// screen shows the scroll value in use.
class VdpScroll : public VdpRenderer {
 protected:
  void SetUp() override {
    VdpRenderer::SetUp();
    columnPattern(5, 0, kRed);
    for (uint32_t row = 0; row < 32; ++row) setCell(kPlaneA, 0, row, entry(5));
  }

  // The first red column of line y, or 320.
  uint32_t redColumn(uint32_t y) {
    for (uint32_t x = 0; x < 320; ++x) {
      if (pixel(x, y) == kRedPixel) return x;
    }
    return 320;
  }
};

TEST_F(VdpScroll, WholeScreenScrollMovesThePlane) {
  writeVram(kHScroll, {1, 0});
  render(0, 0);
  EXPECT_EQ(redColumn(0), 1u);
  // The plane is 512 pixels wide, so the scroll value counts modulo 512.
  writeVram(kHScroll, {0x0403, 0});
  render(0, 0);
  EXPECT_EQ(redColumn(0), 3u);
  // Plane B takes the second word.
  setCell(kPlaneA, 0, 0, entry(0));
  setCell(kPlaneB, 0, 0, entry(5));
  writeVram(kHScroll, {0, 6});
  render(0, 0);
  EXPECT_EQ(redColumn(0), 6u);
}

TEST_F(VdpScroll, PerLineAndPerStripScrollReadTheirOwnEntries) {
  setRegister(11, 3);
  for (uint32_t y = 0; y < 16; ++y) writeVram(kHScroll + 4 * y, {static_cast<uint16_t>(y * 2), 0});
  render(0, 15);
  for (uint32_t y = 0; y < 16; ++y) EXPECT_EQ(redColumn(y), 2 * y) << "line " << y;

  setRegister(11, 2);
  writeVram(kHScroll + 32, {40, 0});
  render(0, 15);
  for (uint32_t y = 0; y < 16; ++y) EXPECT_EQ(redColumn(y), y < 8 ? 0u : 40u) << "line " << y;
}

TEST_F(VdpScroll, VerticalScrollPicksThePlaneRow) {
  // Only plane row 8 (cell row 1, pixel row 0) has the marker.
  for (uint32_t row = 0; row < 32; ++row) setCell(kPlaneA, 0, row, entry(0));
  setCell(kPlaneA, 0, 1, entry(5));
  writeVram(5 * 32 + 4, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // pattern 5: top row only
  writeVsram(0, {5});
  render(0, 7);
  for (uint32_t y = 0; y < 8; ++y) EXPECT_EQ(redColumn(y), y == 3 ? 0u : 320u) << "line " << y;
  // The plane is 256 lines high, so the scroll value counts modulo 256.
  writeVsram(0, {0x105});
  render(0, 7);
  for (uint32_t y = 0; y < 8; ++y) EXPECT_EQ(redColumn(y), y == 3 ? 0u : 320u) << "line " << y;
}

TEST_F(VdpRenderer, CramChangeShowsFromTheNextLine) {
  setCell(kPlaneA, 0, 0, entry(kRed));
  vdpClearSpriteLine(console);
  vdpRenderLine(console, 0);
  setColour(kRed, colour(0, 7, 0));
  setColour(kBackdropIndex, colour(0, 0, 7));
  vdpRenderLine(console, 1);
  EXPECT_EQ(pixel(0, 0), kRedPixel);
  EXPECT_EQ(pixel(16, 0), kBackdropPixel);
  EXPECT_EQ(pixel(0, 1), kGreenPixel);
  EXPECT_EQ(pixel(16, 1), kBluePixel);
}

TEST(VdpRendererLines, LineBeyondTheDisplayIsAFatalError) {
  const test_support::ChildResult child = test_support::RunInChild([] { vdpRenderLine(*blankConsole(), 240); });
  EXPECT_TRUE(test_support::EndedInFailure(child.status));
  EXPECT_EQ(child.output, "vdpRenderLine() - Line 240 out of range\n");
}

}  // namespace
