#pragma once

#include "tools/manual-pages/canvas.h"

// The look of the printed manual: page size, margins, type sizes and the colours of the valley
// at dusk. Sizes are pixels of the page picture; the viewer shows a page about 370 pixels wide
// in a 1280 x 720 window, so the running text is set large enough to read at that scale.
namespace page_style {

// A portrait page of 3 : 4.
constexpr int kWidth = 960;
constexpr int kHeight = 1280;

constexpr float kMargin = 76;              // left and right
constexpr float kRibbonTop = 52;           // the chapter ribbon
constexpr float kRibbonHeight = 78;
constexpr float kContentTop = 172;
constexpr float kContentBottom = 1176;
constexpr float kFooterBaseline = 1226;
constexpr float kBlockGap = 22;            // between blocks
constexpr float kColumnGap = 36;
constexpr float kJustifyWidth = 600;       // narrower columns are set ragged

// Type, in pixels per em.
constexpr float kBodySize = 33;
constexpr float kBodyLeading = 45;
constexpr float kSmallSize = 28;           // captions, guides
constexpr float kSmallLeading = 37;
constexpr float kTableSize = 31;
constexpr float kTableLeading = 41;
constexpr float kRibbonSize = 46;
constexpr float kHeadingSize = 44;
constexpr float kSubheadingSize = 27;
constexpr float kSubheadingTracking = 0.09f;
constexpr float kFooterSize = 22;

// The dusk palette.
constexpr Colour kPaper = Colour::Hex(0xF7F0DF);
constexpr Colour kPaperShade = Colour::Hex(0xEDE1C6);
constexpr Colour kInk = Colour::Hex(0x241A30);
constexpr Colour kInkSoft = Colour::Hex(0x5B4E66);
constexpr Colour kNight = Colour::Hex(0x2B1D4A);
constexpr Colour kNightDeep = Colour::Hex(0x160E27);
constexpr Colour kDusk = Colour::Hex(0xB83F72);
constexpr Colour kEmber = Colour::Hex(0xE0802A);
constexpr Colour kFirefly = Colour::Hex(0xF6D84A);
constexpr Colour kLeaf = Colour::Hex(0x3F7A34);
constexpr Colour kWhite = Colour::Hex(0xFFFFFF);

// Marks in running text.
constexpr Colour kKeyFace = Colour::Hex(0xFCFAF4);
constexpr Colour kKeyEdge = Colour::Hex(0x6F6579);
constexpr Colour kGamepadFace = Colour::Hex(0x56687E);
constexpr Colour kMenuFace = Colour::Hex(0x4F5B97);   // the menus' buttons

// The cover.
namespace cover {
constexpr float kTitleBaseline = 250;
constexpr float kTitleWidth = 840;
constexpr float kTitleLargest = 150;
constexpr float kTitleTracking = 0.02f;
constexpr float kTitleEdge = 7;
constexpr Colour kPaleGold = Colour::Hex(0xFFF2A0);
constexpr float kSubtitleBaseline = 334;
constexpr float kSubtitleSize = 46;
constexpr float kPictureTop = 430;
constexpr float kPhotoBorder = 14;
constexpr Colour kPhotoWhite = Colour::Hex(0xFBF6EA);
constexpr Point kBadgeCentre{kWidth - 150, 440};
constexpr float kBadgeSize = 30;
constexpr float kImprintHeight = 78;
constexpr float kImprintSize = 24;
constexpr float kImprintTracking = 0.3f;
}  // namespace cover

}  // namespace page_style
