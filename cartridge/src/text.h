#pragma once

#include "hw.h"

/* The font's tiles are loaded so that the tile number of a character is its ASCII code
 * (32 space .. 95 underscore); lower case is shown as upper case. */
#define FONT_FIRST_TILE 32

/* Writes names into a plane (interrupts must be masked). */
void textDraw(u16 plane, u16 x, u16 y, const char *text, u16 flags);
void textCentre(u16 plane, u16 y, const char *text, u16 flags);
/* One 8x8 sprite per character; spaces take none. */
void textSprites(s16 x, s16 y, const char *text, u16 flags);
/* Writes `digits` decimal digits (leading zeros) and a terminating zero. */
void textNumber(char *out, u16 value, u8 digits);
u16 textLength(const char *text);
