#pragma once

#include "hw.h"

/* The frame's sprite list, built by the scene each frame in drawing order (first = in front) and
 * sent to VRAM by the vertical interrupt. */
typedef struct Sprite {
  u16 y;
  u8 size;    /* (width - 1) << 2 | (height - 1), in cells */
  u8 link;
  u16 attr;
  u16 x;
} Sprite;

#define SPRITE_SIZE(w, h) ((((w) - 1) << 2) | ((h) - 1))
#define SPRITE_LIMIT 80

extern Sprite spriteTable[SPRITE_LIMIT];

void spritesBegin(void);
/* Screen coordinates of the top-left corner; sprites wholly off screen are left out. */
void spriteAdd(s16 x, s16 y, u8 size, u16 attr);
void spritesEnd(void);
