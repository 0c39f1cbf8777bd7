/*
 * Turns marked-up manual text into words of styled pieces and sets them in lines on a canvas.
 * ParseRichText reads the markup once into Words, each a run of Pieces that are either text in one
 * bold and italic combination or a key or button mark. FlowText breaks those words into lines and,
 * when given a canvas, draws each through DrawWord, which hands text to the Typeface and marks to
 * DrawMark. Line filling, WidestWord and TextWidth all measure with the same PieceWidth that
 * DrawWord advances by, so measured and drawn lines agree.
 */
#include "tools/manual-pages/rich_text.h"

#include <algorithm>
#include <cmath>

#include "tools/manual-pages/page_style.h"

namespace {

using namespace page_style;

// Maps the word after "[" to a piece kind; "pad" and "gamepad" are separate kinds and are drawn
// differently.
struct MarkKind {
  std::u32string_view name;
  Piece::Kind kind;
};
constexpr MarkKind kMarkKinds[] = {
    {U"key", Piece::Kind::Key}, {U"pad", Piece::Kind::Pad}, {U"gamepad", Piece::Kind::Gamepad}, {U"menu", Piece::Kind::Menu}};

// ASCII letters and digits only; an underscore between two of these stays literal, so FILE_NAME
// keeps it while _word_ toggles italic.
bool IsWordChar(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }

// A quote opens after a space, an opening bracket or the start of the text.
bool OpensQuote(char32_t previous) {
  // previous is 0 at the start of the text. '*' and '_' are listed because the markers are dropped
  // from the output but still precede the quote in the input, so in *"Go"* the quote opens.
  return previous == 0 || previous == U' ' || previous == U'\n' || previous == U'(' || previous == U'\u201C' ||
         previous == U'*' || previous == U'_';
}

// Encodes code points back to UTF-8 for error messages, using one to four bytes by range; for
// example, U+00E9 gives 0xC3 0xA9.
std::string Utf8(std::u32string_view text) {
  std::string result;
  for (char32_t c : text) {
    if (c < 0x80) {
      result += static_cast<char>(c);
    } else if (c < 0x800) {
      result += static_cast<char>(0xC0 | c >> 6);
      result += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c >= 0x10000) {
      result += static_cast<char>(0xF0 | c >> 18);
      result += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      result += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      result += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      result += static_cast<char>(0xE0 | c >> 12);
      result += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      result += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return result;
}

// ---- Marks: keys and buttons drawn as small pictures in the line ----------------------------

// Sizes of a mark in text of the given size.
float MarkHeight(float size) { return std::round(size * 1.16f); }
// At body size 33 these give a mark 38 high, a 23 px label, 10 px padding inside each end and a 3
// px margin outside each end.
float MarkLabelSize(float size) { return std::round(size * 0.7f); }
float MarkPadding(float size) { return std::round(size * 0.3f); }
float MarkMargin(float size) { return std::round(size * 0.1f); }

// The match is exact and case-sensitive, so "up" is not a direction.
bool IsDirection(std::u32string_view label) {
  return label == U"Up" || label == U"Down" || label == U"Left" || label == U"Right";
}

// What the mark shows: a keyboard key's name in capitals, an arrow key as its arrow.
std::u32string MarkLabel(const Piece& piece) {
  // Only a keyboard key turns a direction name into an arrow; a pad direction is drawn as a cross
  // by DrawDirection and never shows a label.
  if (piece.kind == Piece::Kind::Key) {
    if (piece.text == U"Up") return U"\u2191";
    if (piece.text == U"Down") return U"\u2193";
    if (piece.text == U"Left") return U"\u2190";
    if (piece.text == U"Right") return U"\u2192";
  }
  // Menu labels keep their case. The others have a to z raised by 32, so [key Return] shows
  // RETURN.
  if (piece.kind == Piece::Kind::Menu) return piece.text;
  std::u32string label = piece.text;
  for (char32_t& c : label)
    if (c >= U'a' && c <= U'z') c -= 32;
  return label;
}

const Typeface& MarkFace(const Piece& piece, const TextStyle& style) {
  return piece.kind == Piece::Kind::Menu ? *style.faces.menu : *style.faces.keys;
}

// The width of the mark itself, without its margins.
float MarkBodyWidth(const Piece& piece, const TextStyle& style) {
  const float height = MarkHeight(style.size);
  // A pad button named by one character or a direction is a square as wide as the mark is high.
  // Other marks fit their label plus padding, but are never narrower than that square: a label 40
  // px wide at size 33 gives 40 + 20 = 60.
  if (piece.kind == Piece::Kind::Pad && (piece.text.size() == 1 || IsDirection(piece.text))) return height;
  const float label = MarkFace(piece, style).Measure(MarkLabel(piece), MarkLabelSize(style.size));
  return std::max(height, label + 2 * MarkPadding(style.size));
}

// The control pad's cross with the arm of the direction lit.
void DrawDirection(Canvas& canvas, Rect box, std::u32string_view direction) {
  // For a 38 px box: arm = 14, radius = 3.5, reach = 12 + 3.5 = 15.5, so the lit part runs from
  // the edge to just past the centre.
  const float arm = std::round(box.w * 0.38f), radius = arm * 0.25f;
  canvas.FillRoundRect({box.x, box.y + (box.h - arm) / 2, box.w, arm}, radius, kNight);
  canvas.FillRoundRect({box.x + (box.w - arm) / 2, box.y, arm, box.h}, radius, kNight);
  const float reach = (box.w - arm) / 2 + radius;
  // The lit arm starts as the top one (Up), and is then moved or turned for the other three
  // directions.
  Rect lit{box.x + (box.w - arm) / 2, box.y, arm, reach};
  if (direction == U"Down") lit.y = box.Bottom() - reach;
  if (direction == U"Left" || direction == U"Right") lit = {box.x, box.y + (box.h - arm) / 2, reach, arm};
  if (direction == U"Right") lit.x = box.Right() - reach;
  // The 1.5 px inset leaves a rim of the cross's colour around the lit arm.
  canvas.FillRoundRect(lit.Inset(1.5f), radius, kEmber);
}

void DrawMark(Canvas& canvas, const Piece& piece, const TextStyle& style, float x, float baseline) {
  const float height = MarkHeight(style.size);
  const float width = MarkBodyWidth(piece, style);
  const float capHeight = style.faces.regular->CapHeight(style.size);
  // Centres the mark on the middle of the capitals rather than on the line, so it sits level with
  // the letters beside it.
  const Rect box{x, std::round(baseline - capHeight / 2 - height / 2), width, height};
  const Typeface& face = MarkFace(piece, style);
  const std::u32string label = MarkLabel(piece);
  // An arrow is a small sign: it is drawn larger than a letter to read as well.
  const float labelSize = MarkLabelSize(style.size) * (label.size() == 1 && label[0] >= U'\u2190' ? 1.4f : 1);
  Colour labelColour = kWhite;
  switch (piece.kind) {
    case Piece::Kind::Key:
      // The edge colour is filled 3 px lower first, so it shows below the face as the key's depth;
      // the outline is drawn last.
      canvas.FillRoundRect({box.x, box.y + 3, box.w, box.h}, height * 0.18f, kKeyEdge);
      canvas.FillRoundRect(box, height * 0.18f, kKeyFace);
      canvas.StrokeRoundRect(box, height * 0.18f, 1.6f, kKeyEdge);
      labelColour = kInk;
      break;
    case Piece::Kind::Pad:
      // A direction is the cross alone and returns before any label is drawn.
      if (IsDirection(piece.text)) {
        DrawDirection(canvas, box, piece.text);
        return;
      }
      canvas.FillRoundRect(box, height / 2, kNight);
      labelColour = kFirefly;
      break;
    case Piece::Kind::Gamepad:
      canvas.FillRoundRect(box, height / 2, kGamepadFace);
      break;
    case Piece::Kind::Menu:
      canvas.FillRoundRect(box, 4, kMenuFace);
      break;
    // DrawWord draws text pieces itself, so this case only keeps the switch complete.
    case Piece::Kind::Text:
      return;
  }
  const float labelWidth = face.Measure(label, labelSize);
  // Puts the label's cap height in the middle of the box.
  const float labelBaseline = std::round(box.y + (box.h + face.CapHeight(labelSize)) / 2);
  face.Draw(canvas, label, box.x + (box.w - labelWidth) / 2, labelBaseline, labelSize, labelColour);
}

// ---- Words ------------------------------------------------------------------------------------

const Typeface& TextFace(const Piece& piece, const TextStyle& style) {
  // Picks one of the four faces; each must be set in style.faces, because it is dereferenced
  // without a check.
  if (piece.bold) return piece.italic ? *style.faces.boldItalic : *style.faces.bold;
  return piece.italic ? *style.faces.italic : *style.faces.regular;
}

float PieceWidth(const Piece& piece, const TextStyle& style) {
  if (piece.kind == Piece::Kind::Text) return TextFace(piece, style).Measure(piece.text, style.size);
  // The margin on each side is counted here; DrawWord adds the left one before DrawMark, so the
  // mark body sits between the two margins.
  return MarkBodyWidth(piece, style) + 2 * MarkMargin(style.size);
}

float WordWidth(const Word& word, const TextStyle& style) {
  float width = 0;
  for (const Piece& piece : word.pieces) width += PieceWidth(piece, style);
  return width;
}

void DrawWord(Canvas& canvas, const Word& word, const TextStyle& style, float x, float baseline) {
  for (const Piece& piece : word.pieces) {
    if (piece.kind == Piece::Kind::Text)
      TextFace(piece, style).Draw(canvas, piece.text, x, baseline, style.size, style.colour);
    else
      DrawMark(canvas, piece, style, x + MarkMargin(style.size), baseline);
    // Advances by the same width that WordWidth sums, keeping the drawn word as wide as the
    // measured one.
    x += PieceWidth(piece, style);
  }
}

// Always taken from the regular face, even between bold or italic words.
float SpaceWidth(const TextStyle& style) { return style.faces.regular->Measure(U" ", style.size); }

}  // namespace

// Bold and italic are toggles that carry across words. An unmatched * or _ leaves the rest of the
// text styled and is not an error; only a bad [ mark returns false.
bool ParseRichText(std::string_view text, std::vector<Word>& words, std::string& error) {
  const std::u32string input = DecodeUtf8(text);
  words.clear();
  Word word;
  bool bold = false, italic = false;
  // Starts a new piece whenever the style changes, so x*y*z is one word of three text pieces.
  auto add = [&](char32_t c) {
    if (word.pieces.empty() || word.pieces.back().kind != Piece::Kind::Text || word.pieces.back().bold != bold ||
        word.pieces.back().italic != italic)
      word.pieces.push_back({Piece::Kind::Text, {}, bold, italic});
    word.pieces.back().text += c;
  };
  auto endWord = [&] {
    // Empty words are skipped, so runs of spaces or newlines produce no empty words.
    if (!word.pieces.empty()) words.push_back(std::move(word));
    word = {};
  };
  for (size_t i = 0; i < input.size(); ++i) {
    const char32_t c = input[i];
    const char32_t previous = i > 0 ? input[i - 1] : 0;
    const char32_t next = i + 1 < input.size() ? input[i + 1] : 0;
    if (c == U' ' || c == U'\n' || c == U'\t') {
      endWord();
    } else if (c == U'\\' && next != 0) {
      add(next);
      ++i;
    } else if (c == U'*') {
      bold = !bold;
    } else if (c == U'_' && !(IsWordChar(previous) && IsWordChar(next))) {
      italic = !italic;
    } else if (c == U'[') {
      // For "[key Return]", space is i + 4 and close is i + 11, so name is "key" and the label is
      // "Return". Only a plain space separates the kind from the label.
      const size_t close = input.find(U']', i);
      const size_t space = input.find(U' ', i);
      // Fails on "[key]" (no space before ]), "[key Return" (no ]), or text cut off after "[".
      if (close == std::u32string::npos || space == std::u32string::npos || space > close) {
        error = "a [ mark without its kind and label, or its closing ]: " + Utf8(input.substr(i, 30));
        return false;
      }
      const std::u32string_view name = std::u32string_view(input).substr(i + 1, space - i - 1);
      const auto kind = std::find_if(std::begin(kMarkKinds), std::end(kMarkKinds),
                                     [&](const MarkKind& k) { return k.name == name; });
      if (kind == std::end(kMarkKinds)) {
        error = "unknown mark [" + Utf8(name) + " ...]: marks are key, pad, gamepad and menu";
        return false;
      }
      // A mark does not end the word, so "[key A]," keeps the comma on the same line. The label
      // runs to the first ], so it may contain spaces, as in [menu Video Mode].
      word.pieces.push_back({kind->kind, input.substr(space + 1, close - space - 1), bold, italic});
      i = close;
    } else if (c == U'-' && next == U'-') {
      add(U'\u2013');
      ++i;
    } else if (c == U'.' && next == U'.' && i + 2 < input.size() && input[i + 2] == U'.') {
      add(U'\u2026');
      i += 2;
    } else if (c == U'\'') {
      // Opening or closing is decided only by the input character before the quote, so "it's" gets
      // a closing apostrophe.
      add(OpensQuote(previous) ? U'\u2018' : U'\u2019');
    } else if (c == U'"') {
      add(OpensQuote(previous) ? U'\u201C' : U'\u201D');
    } else {
      add(c);
    }
  }
  endWord();
  return true;
}

float FlowText(Canvas* canvas, const std::vector<Word>& words, const TextStyle& style, float x, float top, float width,
               Indent indent) {
  const float space = SpaceWidth(style);
  const float capHeight = style.faces.regular->CapHeight(style.size);
  float lineTop = top;
  for (size_t first = 0, line = 0; first < words.size(); ++line) {
    // The first indent.lines lines are shortened by indent.width and shifted right by it.
    const float inset = static_cast<int>(line) < indent.lines ? indent.width : 0;
    const float room = width - inset;
    // As many words as fit, and always at least one.
    size_t end = first + 1;
    float used = WordWidth(words[first], style);
    // Greedy filling: a line takes words while they fit, and a word wider than room still gets a
    // line of its own.
    while (end < words.size() && used + space + WordWidth(words[end], style) <= room) {
      used += space + WordWidth(words[end], style);
      ++end;
    }
    // With no canvas this only counts lines, so callers can measure a block's height before
    // drawing it.
    if (canvas != nullptr) {
      const bool last = end == words.size();
      float gap = space, left = x + inset;
      // Justify spreads the spare room over the gaps. With room 600, used 500 and 5 words, each
      // gap grows by 25. The last line and one-word lines stay ragged.
      if (style.align == Align::Justify && !last && end - first > 1) gap += (room - used) / (end - first - 1);
      if (style.align == Align::Centre) left += (room - used) / 2;
      // Centres the capitals in the line: with leading 45 and a cap height of 23, the baseline is
      // 34 below lineTop, leaving 11 px above and below the capitals.
      const float baseline = std::round(lineTop + (style.leading + capHeight) / 2);
      for (size_t i = first; i < end; ++i) {
        DrawWord(*canvas, words[i], style, left, baseline);
        left += WordWidth(words[i], style) + gap;
      }
    }
    lineTop += style.leading;
    first = end;
  }
  // This is the number of lines times leading, and 0 for no words.
  return lineTop - top;
}

// A column narrower than this would put some word over its edge, since lines never break inside a
// word.
float WidestWord(const std::vector<Word>& words, const TextStyle& style) {
  float widest = 0;
  for (const Word& word : words) widest = std::max(widest, WordWidth(word, style));
  return widest;
}

// This is the width FlowText would use for all the words on one unlimited line: three words give
// their widths plus two spaces.
float TextWidth(const std::vector<Word>& words, const TextStyle& style) {
  float width = 0;
  for (const Word& word : words) width += WordWidth(word, style);
  return width + (words.empty() ? 0 : (words.size() - 1) * SpaceWidth(style));
}
