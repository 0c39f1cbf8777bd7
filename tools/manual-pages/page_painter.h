#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/manual-pages/canvas.h"
#include "tools/manual-pages/facts.h"
#include "tools/manual-pages/manual_source.h"
#include "tools/manual-pages/rich_text.h"
#include "tools/manual-pages/typeface.h"

// The typefaces of the manual, by what they set.
struct Fonts {
  Typeface body, bodyItalic, bodyBold, bodyBoldItalic;   // running text
  Typeface display, displayItalic;                       // headings, the ribbon, the cover
  Typeface label;                                        // subheadings, table headers, footers
  Typeface keys;                                         // key and button labels
  Typeface menu;                                         // the PC menus' own font
};

// A chapter of the contents: its first page and the headings of its sections.
struct Chapter {
  std::string name;
  int page = 0;
  std::vector<std::string> sections;
};

// Paints the pages of the manual; the contents and the running title come from all its pages.
class PagePainter {
 public:
  PagePainter(const Fonts& fonts, const Facts& facts, const std::map<std::string, Canvas>& pictures,
              const std::vector<Page>& pages);

  // Lays page `number` (from 1) out without painting it; false with the reason when its
  // content does not fit the page, or names a picture that is not there, a mark or crop off its
  // picture, or a mark of text that does not exist.
  bool Check(const Page& page, int number, std::string& error);
  // Paints the page onto a fresh canvas, as far as it goes even when Check finds fault with it.
  void Paint(const Page& page, int number, Canvas& canvas);

 private:
  // Each lays its block out in the column (x, width) from `top` and paints it when a canvas is
  // given; each returns the height taken.
  float Blocks(const std::vector<Block>& blocks, Canvas* canvas, float x, float top, float width);
  // The page's own blocks, down to `bottom`: a picture that fills takes the room left.
  float PageBlocks(const std::vector<Block>& blocks, Canvas* canvas, float top, float bottom);
  float OneBlock(const Block& block, Canvas* canvas, float x, float top, float width);
  float Text(const std::string& text, const TextStyle& style, Canvas* canvas, float x, float top, float width);
  float Paragraph(const Block& block, Canvas* canvas, float x, float top, float width);
  float Heading(const Block& block, Canvas* canvas, float x, float top, float width);
  float Subheading(const std::string& text, Colour colour, bool centred, Canvas* canvas, float x, float top, float width);
  float List(const Block& block, Canvas* canvas, float x, float top, float width);
  float Table(const std::vector<std::vector<std::string>>& rows, bool header, Canvas* canvas, float x, float top,
              float width);
  float Picture(const Block& block, Canvas* canvas, float x, float top, float width);
  float Aside(const Block& block, Canvas* canvas, float x, float top, float width);
  float Box(const Block& block, Canvas* canvas, float x, float top, float width);
  float Window(const Block& block, Canvas* canvas, float x, float top, float width);
  float Controller(Canvas* canvas, float x, float top, float width);
  float Levels(Canvas* canvas, float x, float top, float width);
  float Creatures(Canvas* canvas, float x, float top, float width);
  float PasswordLog(Canvas* canvas, float x, float top, float width);
  float UpsideDown(const std::string& text, Canvas* canvas, float x, float top, float width);
  float Contents(Canvas* canvas, float x, float top, float width);

  void Badge(Canvas& canvas, Point centre, float radius, const std::string& text, Colour face, Colour ink);
  const Canvas* FindPicture(const std::string& name);
  // The part of the picture that the block shows: its crop, or all of it.
  Rect PicturePart(const Block& block, const Canvas& picture);
  void PaintCover(const Page& page, Canvas& canvas);
  void CoverSky(Canvas& canvas);
  void CoverTitle(const std::string& title, Canvas& canvas);
  void CoverSubtitle(const std::string& subtitle, Canvas& canvas);
  void CoverPicture(const Block& block, Canvas& canvas);
  void CoverBadge(const std::string& text, Canvas& canvas);
  void CoverImprint(const std::string& imprint, Canvas& canvas);
  void PaintFrame(const Page& page, int number, Canvas& canvas);

  TextStyle Style(float size, float leading, Colour colour, Align align) const;
  TextStyle Body(Align align = Align::Justify) const;
  TextStyle Small(Align align = Align::Left) const;
  TextStyle Caption() const;

  const Fonts& fonts_;
  const Facts& facts_;
  const std::map<std::string, Canvas>& pictures_;
  std::vector<Chapter> contents_;
  std::string title_;   // the cover's, at the foot of every page
  std::string error_;   // the first fault met while laying out a page
  float fillRoom_ = 0;  // the height left on the page for a picture that fills it
};
