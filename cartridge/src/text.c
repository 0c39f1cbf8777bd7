/*
 * Writes text into a plane as font tiles or as sprites, and builds text lines in byte buffers.
 */
#include "text.h"

#include "sprites.h"
#include "vdp.h"

static u16 glyph(char c) {
  /* Lower case folds to upper; codes outside 32..95 show as a space. */
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  if (c < 32 || c > 95) c = ' ';
  return (u16)c;
}

void textDraw(u16 plane, u16 x, u16 y, const char *text, u16 flags) {
  for (; *text; ++text, ++x) vdpSetName(plane, x, y, glyph(*text) | flags);
}

u16 textLength(const char *text) {
  u16 n = 0;
  while (text[n]) ++n;
  return n;
}

void textCentre(u16 plane, u16 y, const char *text, u16 flags) {
  /* Forty cells across: a ten-letter line starts at column 15. */
  textDraw(plane, (SCREEN_WIDTH / 8 - textLength(text)) / 2, y, text, flags);
}

void textSprites(s16 x, s16 y, const char *text, u16 flags) {
  for (; *text; ++text, x += 8)
    if (*text != ' ') spriteAdd(x, y, SPRITE_SIZE(1, 1), glyph(*text) | flags);
}

char *textAppend(char *out, const char *text) {
  while ((*out = *text++) != 0) ++out;
  return out;
}

char *textNumber(char *out, u16 value, u8 digits) {
  char *end = out + digits;
  *end = 0;
  while (digits--) {
    /* Filled right to left, keeping only the low digits: 123 in two gives 23. */
    out[digits] = '0' + value % 10;
    value /= 10;
  }
  return end;
}
