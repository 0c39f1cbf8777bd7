#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/manual-pages/canvas.h"
#include "tools/manual-pages/typeface.h"

// Running text with its inline markup:
//   *bold*   _italic_ (an underscore inside a word, as in FILE_NAME, stays an underscore)
//   [key Return]    a keyboard key          [pad A]   a button of the console's control pad
//   [gamepad Back]  a PC gamepad button     [menu Video]  a button or label of the PC menus
//   \*  \_  \[      the character itself
// Straight quotes become curly ones, "--" an en dash and "..." an ellipsis.

struct Piece {
  enum class Kind { Text, Key, Pad, Gamepad, Menu };
  Kind kind = Kind::Text;
  std::u32string text;
  bool bold = false, italic = false;
};

// Pieces that stand together on a line; lines break only between words.
struct Word {
  std::vector<Piece> pieces;
};

// False with the reason when a [...] mark is not closed or not one of the kinds above.
bool ParseRichText(std::string_view text, std::vector<Word>& words, std::string& error);

enum class Align { Left, Centre, Justify };

// The faces of running text and of the marks inside it.
struct TextFaces {
  const Typeface* regular = nullptr;
  const Typeface* italic = nullptr;
  const Typeface* bold = nullptr;
  const Typeface* boldItalic = nullptr;
  const Typeface* keys = nullptr;   // key and button labels
  const Typeface* menu = nullptr;   // the PC menus' own font
};

struct TextStyle {
  TextFaces faces;
  float size = 0;      // pixels per em
  float leading = 0;   // baseline to baseline
  Colour colour;
  Align align = Align::Left;
};

// Room kept free at the start of the first lines, for a drop capital.
struct Indent {
  float width = 0;
  int lines = 0;
};

// Lays the words out in lines no wider than `width` from (x, top) and paints them when a canvas
// is given; returns the height taken. A word wider than the line stands on a line of its own.
float FlowText(Canvas* canvas, const std::vector<Word>& words, const TextStyle& style, float x, float top, float width,
               Indent indent = {});

// The width of the widest word: the narrowest column the text fits.
float WidestWord(const std::vector<Word>& words, const TextStyle& style);
// The width of the text on one line.
float TextWidth(const std::vector<Word>& words, const TextStyle& style);
