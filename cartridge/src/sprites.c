#include "sprites.h"

#include "vdp.h"

Sprite spriteTable[SPRITE_LIMIT];
static u8 spriteCount;

void spritesBegin(void) { spriteCount = 0; }

void spriteAdd(s16 x, s16 y, u8 size, u16 attr) {
  /* Off-screen sprites are dropped, which also keeps any sprite away from x = -128 (sprite
   * coordinate 0), where the VDP would mask every later sprite on its lines. */
  if (spriteCount == SPRITE_LIMIT || x <= -32 || x >= SCREEN_WIDTH || y <= -32 || y >= SCREEN_HEIGHT) return;
  Sprite *s = &spriteTable[spriteCount];
  s->y = y + 128;
  s->size = size;
  s->attr = attr;
  s->x = x + 128;
  ++spriteCount;
  s->link = spriteCount;
}

void spritesEnd(void) {
  if (spriteCount == 0) {
    /* One sprite far above the screen, as the list cannot be empty. */
    spriteTable[0].y = 0;
    spriteTable[0].size = 0;
    spriteTable[0].attr = 0;
    spriteTable[0].x = 1;
    spriteTable[0].link = 0;
    return;
  }
  spriteTable[spriteCount - 1].link = 0;
}
