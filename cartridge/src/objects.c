/*
 * Keeps the level's fireflies, lanterns and great lantern, plus short-lived sparkles drawn when
 * one is taken or lit. objectsLoad reads the object list, hands platforms, the guardian and all
 * other types to their own modules, and restores done flags from the game state. Once per frame,
 * objectsUpdate tests nearby objects against the hero and writes back to that state, while
 * objectsDraw turns objects and sparkles into sprites. objectsLoad resets objectCount and the
 * sparkles, so it runs before the other two.
 */
#include "objects.h"

#include "assets.h"
#include "enemies.h"
#include "game.h"
#include "guardian.h"
#include "hero.h"
#include "levels.h"
#include "platforms.h"
#include "play.h"
#include "sine.h"
#include "sound.h"
#include "sprites.h"
#include "vdp.h"
#include "world.h"

typedef struct Object {
  u8 type;
  u8 done;      /* firefly taken, lantern lit */
  u8 ordinal;   /* the lantern's number, for its saved bit */
  u8 pad;
  s16 x, y;     /* top-left of its map cell */
} Object;

typedef struct Sparkle {
  s16 x, y;
  u8 timer;
  u8 pad;
} Sparkle;

static Object objects[128];
static u8 objectCount;
static Sparkle sparkles[6];

void objectsLoad(void) {
  const u16 *data = (const u16 *)level->objects;
  /* The count is the first word, kept to its low byte. Each entry after it is three words: type in
     the high byte of the first, then x and y. */
  u8 count = data[0];
  u8 lanterns = 0;
  objectCount = 0;
  enemiesClear();
  platformsClear();
  guardianClear();
  for (u8 i = 0; i < count; ++i) {
    const u16 *entry = data + 1 + i * 3;
    u8 type = entry[0] >> 8;
    s16 x = entry[1], y = entry[2];
    switch (type) {
      case OBJECT_RAFT:
      case OBJECT_LIFT:
        platformAdd(type, x, y);
        break;
      case OBJECT_GUARDIAN:
        guardianPlace(x, y);
        break;
      case OBJECT_FIREFLY:
      case OBJECT_LANTERN:
      case OBJECT_EXIT: {
        /* The saved bits follow the map's object order, counting every object. */
        Object *o = &objects[objectCount++];
        o->type = type;
        o->x = x;
        o->y = y;
        /* Lanterns are numbered among lanterns only, for their bit in litLanterns. Fireflies use
           their position in the whole list, so the third entry is firefly bit 2 even when two
           enemies come before it. */
        o->ordinal = type == OBJECT_LANTERN ? lanterns++ : i;
        /* A firefly reads bit i & 7 of byte i >> 3, so entry 11 reads bit 3 of collected[1]. The
           exit always starts unlit. */
        o->done = type == OBJECT_FIREFLY ? (game->collected[i >> 3] >> (i & 7)) & 1
                                         : type == OBJECT_LANTERN && (game->litLanterns >> o->ordinal & 1);
        break;
      }
      default:
        enemyAdd(type, x, y);
        break;
    }
  }
  /* Clears sparkles left from an earlier level so none draws at old coordinates. */
  for (u8 i = 0; i < ARRAY_SIZE(sparkles); ++i) sparkles[i].timer = 0;
}

/* Takes the first idle slot and gives it 24 frames. With all six busy, the sparkle is dropped. */
void sparkleAt(s16 x, s16 y) {
  for (u8 i = 0; i < ARRAY_SIZE(sparkles); ++i) {
    if (!sparkles[i].timer) {
      sparkles[i].x = x;
      sparkles[i].y = y;
      sparkles[i].timer = 24;
      return;
    }
  }
}

u8 objectsUpdate(void) {
  /* Only objects within 32 pixels either side of the screen are tested. */
  s16 near = cameraX - 32, far = cameraX + SCREEN_WIDTH + 32;
  u8 reached = 0;
  for (u8 i = 0; i < objectCount; ++i) {
    Object *o = &objects[i];
    if (o->x < near || o->x > far) continue;
    switch (o->type) {
      case OBJECT_FIREFLY:
        /* The touch box is the 16-pixel cell inset by 2 on each side. */
        if (!o->done && heroTouches(o->x + 2, o->y + 2, o->x + 14, o->y + 14)) {
          o->done = 1;
          game->collected[o->ordinal >> 3] |= 1 << (o->ordinal & 7);
          FIREFLIES_ACT = FIREFLIES_ACT + 1;
          FIREFLIES_GAME = FIREFLIES_GAME + 1;
          sparkleAt(o->x + 4, o->y + 4);
          soundEffect(SFX_FIREFLY);
        }
        break;
      case OBJECT_LANTERN:
        /* The lantern's box reaches a block above its cell, like its 2-by-4 sprite drawn from y -
           16. */
        if (!o->done && heroTouches(o->x, o->y - 16, o->x + 16, o->y + 16)) {
          o->done = 1;
          game->litLanterns |= 1 << o->ordinal;
          /* The checkpoint uses the same offsets as a level's start: the cell's centre across and
             its bottom edge. */
          game->checkpointX = o->x + 8;
          game->checkpointY = o->y + BLOCK_SIZE;
          sparkleAt(o->x + 4, o->y - 12);
          soundEffect(SFX_LANTERN);
          if (!playDemo) gameSave();
        }
        break;
      case OBJECT_EXIT:
        /* The whole column above the great lantern counts: a hero who jumps over it would
         * otherwise land in the dead end at the map's edge. While the guardian stands, it
         * stays dark. */
        if (!o->done && !guardianStanding() && heroTouches(o->x - 4, o->y - SCREEN_HEIGHT, o->x + 20, o->y + 16)) {
          o->done = 1;
          sparkleAt(o->x + 4, o->y - 20);
          soundEffect(SFX_LANTERN);
          reached = 1;
        }
        break;
    }
  }
  return reached;
}

void objectsDraw(u8 tick) {
  for (u8 i = 0; i < objectCount; ++i) {
    const Object *o = &objects[i];
    s16 x = o->x - cameraX, y = o->y - cameraY;
    if (x < -32 || x > SCREEN_WIDTH) continue;
    switch (o->type) {
      case OBJECT_FIREFLY:
        if (!o->done)
          spriteAdd(x + 4, y + 4 + (sine(tick * 2 + i * 14) >> 4), SPRITE_SIZE(1, 1),
                    TILE_PALETTE(3) | (TILE_SPRITES + ACTORS_FIREFLY0 + ((tick + i) >> 2 & 1)));
        break;
      case OBJECT_LANTERN:
        spriteAdd(x, y - 16, SPRITE_SIZE(2, 4),
                  TILE_PALETTE(3) | (TILE_SPRITES + (o->done ? ACTORS_LANTERN_ON : ACTORS_LANTERN_OFF)));
        break;
      case OBJECT_EXIT:
        spriteAdd(x - 4, y - 16, SPRITE_SIZE(3, 4),
                  TILE_PALETTE(3) | (TILE_SPRITES + (o->done ? ACTORS_EXIT_ON : ACTORS_EXIT_OFF)));
        break;
    }
  }
  for (u8 i = 0; i < ARRAY_SIZE(sparkles); ++i) {
    Sparkle *s = &sparkles[i];
    if (!s->timer) continue;
    --s->timer;
    /* The timer runs 24 down to 1 before the decrement, so across its 24 draws the sparkle rises
       from 0 to 12 pixels and swaps frames every 4. */
    spriteAdd(s->x - cameraX, s->y - cameraY - (24 - s->timer) / 2, SPRITE_SIZE(1, 1),
              TILE_PRIORITY | TILE_PALETTE(3) | (TILE_SPRITES + ACTORS_SPARKLE0 + (s->timer >> 2 & 1)));
  }
}
