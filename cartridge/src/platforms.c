/*
 * Moves the level's rafts and lifts along one shared sine swing and lets the hero ride them. Up to
 * twelve are kept between platformsClear calls, and later ones are dropped. platformBelow gives
 * the number the hero rides, and platformsUpdate carries that rider.
 */
#include "platforms.h"

#include "assets.h"
#include "fixed.h"
#include "hero.h"
#include "levels.h"
#include "sine.h"
#include "sprites.h"
#include "vdp.h"
#include "world.h"

#define PLATFORM_LIMIT 12
#define PLATFORM_WIDTH 32
#define RAFT_REACH 48     /* pixels either side of its cell */
#define LIFT_REACH 40

typedef struct Platform {
  s16 homeX, homeY;
  s16 x, y;   /* top-left */
  u8 type;
  u8 pad;
} Platform;

static Platform platforms[PLATFORM_LIMIT];
static u8 platformCount;

void platformsClear(void) { platformCount = 0; }

void platformAdd(u8 type, s16 x, s16 y) {
  if (platformCount == PLATFORM_LIMIT) return;
  Platform *p = &platforms[platformCount++];
  p->homeX = p->x = x;
  p->homeY = p->y = y;
  p->type = type;
}

/* A whole swing takes 512 frames, a little over eight seconds. */
void platformsUpdate(u16 tick) {
  s16 offset = sineFine(tick >> 1);
  for (u8 i = 0; i < platformCount; ++i) {
    Platform *p = &platforms[i];
    s16 oldX = p->x;
    if (p->type == OBJECT_RAFT) {
      /* The reach scales the offset over 256, so an offset of 128 puts a raft 24 pixels right of
         home. */
      p->x = p->homeX + ((offset * RAFT_REACH) >> 8);
    } else {
      p->y = p->homeY + ((offset * LIFT_REACH) >> 8);
    }
    /* The rider shifts by the raft's change in x and stands on the lift's top, so it stays on the
       platform. */
    if (hero.riding == (s8)i) {
      hero.x += FIXED(p->x - oldX);
      hero.y = FIXED(p->y);
    }
  }
}

s16 platformBelow(s16 x, s16 from, s16 to, s8 *which) {
  for (u8 i = 0; i < platformCount; ++i) {
    const Platform *p = &platforms[i];
    /* The first platform in list order wins. Requiring from <= top is what allows a landing from
       above only. */
    if (x + HERO_HALF_WIDTH > p->x && x - HERO_HALF_WIDTH < p->x + PLATFORM_WIDTH && from <= p->y && to >= p->y) {
      *which = i;
      return p->y;
    }
  }
  *which = -1;
  return NO_PLATFORM;
}

void platformsDraw(void) {
  for (u8 i = 0; i < platformCount; ++i) {
    const Platform *p = &platforms[i];
    spriteAdd(p->x - cameraX, p->y - cameraY, SPRITE_SIZE(4, 2), TILE_PALETTE(2) | (TILE_SPRITES + ACTORS_RAFT));
  }
}
