#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/manual-pages/facts.h"

// The manual's source: pages of blocks, one block after another from the top of the page.
//
//   @cover                      the cover; its blocks are @title, @subtitle, @picture, @badge,
//                               @imprint
//   @page CHAPTER               a page under the chapter ribbon; a chapter may run over pages
//   # Heading                   a section heading, listed under its chapter in the contents
//   ## Subheading
//   text lines                  a paragraph, up to the next blank line or block
//   - item                      a bulleted list; "1. item" a numbered one
//   | cell | cell |             a table row; a row of dashes under the first makes it a header
//   @picture NAME WIDTH% [crop:X,Y,W,H] TEXT
//                               a picture of the game (or the part of it from pixel X, Y, W by
//                               H pixels), WIDTH of the column wide, with a caption; WIDTH "fill"
//                               makes it as large as the page's room allows, or leaves it out
//                               when there is little room (a page's own blocks only)
//   @mark N X Y                 a numbered badge on the picture above, at its pixel (X, Y)
//   @aside left|right NAME WIDTH% TEXT ... @end
//                               a picture beside the blocks up to @end
//   @box TITLE ... @end         a framed box of blocks
//   @window TITLE ... @end      a drawing of a PC menu window, one widget a line:
//                               "button LABEL", "check LABEL", "combo LABEL: VALUE", "slider LABEL: VALUE"
//   @controller                 a drawing of the control pad
//   @levels  @creatures  @password-log  @contents
//                               blocks made from the game facts and the pages
//   @passwords-upside-down TEXT the passwords of every level after the first, after TEXT,
//                               printed upside down
//   @upside-down TEXT           a line of text printed upside down
//   @space N                    N pixels of empty space
//   @centre                     the next paragraph or heading centred
//   @dropcap                    the next paragraph opening with a capital two lines tall
//   @title TEXT  @subtitle TEXT  @badge TEXT  @imprint TEXT
//                               the cover's lettering: the title (also at the foot of every
//                               page), a line under it, a sticker, the maker's name
// Every {name} is replaced by a game fact first; lines starting with // are left out.

struct Mark {
  int number = 0;
  float x = 0, y = 0;
};

struct Block {
  enum class Kind {
    Heading, Subheading, Paragraph, Bullets, Numbered, Table, Picture, Aside, Box, Window, Controller,
    Levels, Creatures, PasswordLog, PasswordsUpsideDown, Contents, UpsideDown, Space, Title, Subtitle, Badge, Imprint
  };
  Kind kind = Kind::Paragraph;
  int line = 0;                                 // in the source, for messages
  std::string text;                             // heading, paragraph, caption, title
  bool centred = false;
  bool dropCap = false;                         // a paragraph's first letter two lines tall
  std::vector<std::string> items;               // list items; the lines of a window
  std::vector<std::vector<std::string>> rows;   // table cells
  bool header = false;                          // the table's first row is its header
  std::string picture;                          // picture name
  float width = 1;                              // of the column, for a picture
  bool fill = false;                            // a picture as large as the room left
  int crop[4] = {0, 0, 0, 0};                   // x, y, width, height; no width: all of it
  bool right = false;                           // an aside's picture on the right
  float space = 0;
  std::vector<Mark> marks;
  std::vector<Block> children;                  // an aside's text, a box's content
};

struct Page {
  bool cover = false;
  std::string chapter;
  int line = 0;
  std::vector<Block> blocks;
};

// False with "LINE: reason" when the source is not understood or names an unknown fact.
bool ParseManual(std::string_view source, const Facts& facts, std::vector<Page>& pages, std::string& error);
