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
/* Text lines are built in byte buffers with these, never from initialised char arrays on the
 * stack: gcc places those at odd offsets and fills them with word and long moves, which a 68000
 * refuses there. Each writes a terminating zero and returns the address of it. */
char *textAppend(char *out, const char *text);
/* `digits` decimal digits, with leading zeros. */
char *textNumber(char *out, u16 value, u8 digits);
u16 textLength(const char *text);
