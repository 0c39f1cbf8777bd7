#include "assets.h"
#include "game.h"
#include "levels.h"
#include "pad.h"
#include "palette.h"
#include "scenes.h"
#include "sound.h"
#include "sprites.h"
#include "status.h"
#include "text.h"
#include "vdp.h"

/* Positions are in 1/256 pixel; the hero's point is the middle of its feet. */
#define FIXED(px) ((s32)(px) << 8)
/* The value is taken into a register first: gcc would otherwise read the middle word of a long
 * in memory, at an odd address. */
static inline s16 WHOLE(s32 fx) {
  __asm__("" : "+d"(fx));
  return (s16)(fx >> 8);
}

#define HERO_HALF_WIDTH 5
#define HERO_HEIGHT 20
#define WALK_ACCEL 0x28
#define AIR_ACCEL 0x1C
#define FRICTION 0x30
#define MAX_SPEED 0x260
#define JUMP_SPEED 0x4C0
#define GRAVITY_HELD 0x2C
#define GRAVITY 0x50
#define MAX_FALL 0x600
#define JUMP_CUT 0x180
#define COYOTE_FRAMES 6
#define JUMP_BUFFER_FRAMES 6

#define BLOCK_AIR 0
#define BLOCK_SOLID 1
#define BLOCK_LEDGE 2

#define VISIBLE_COLUMNS 25   /* block columns kept in plane A around the camera */

typedef struct Object {
  u8 type;
  u8 done;      /* firefly taken, lantern lit */
  u8 ordinal;   /* the lantern's number, for the saved bit */
  u8 pad;
  s16 x, y;     /* top-left of its map cell */
} Object;

typedef struct Sparkle {
  s16 x, y;
  u8 timer;
} Sparkle;

static const LevelRecord *level;
static const u8 *blockCollision;
static u16 levelWidth;   /* pixels */
static Object objects[128];
static u8 objectCount;
static Sparkle sparkles[4];

static s32 heroX, heroY;
static s16 heroVX, heroVY;
static u8 heroOnGround, heroFacingLeft, heroCoyote, heroJumpBuffer, heroWalkFrame, heroWalkTimer;
static u8 heroBlink;
static s16 cameraX, cameraY;
static u16 columnLeft;
static u16 columnBuffers[4][PLANE_HEIGHT];
static u8 columnSlot;
static u8 tick;
static u8 levelDone;
static u8 paused;
static u8 demo;
static u16 demoFrames;
static u8 demoHeld;

#define DEMO_FRAMES 1800

/* A gentle float for fireflies: 32 steps of a sine, in pixels. */
static const s8 hover[32] = {0, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 2, 2, 1, 1,
                             0, -1, -1, -2, -2, -3, -3, -3, -3, -3, -3, -3, -2, -2, -1, -1};

static u8 collisionAt(s16 x, s16 y) {
  if (x < 0 || x >= (s16)levelWidth) return BLOCK_SOLID;   /* the level's ends are walls */
  if (y < 0 || y >= LEVEL_HEIGHT * BLOCK_SIZE) return BLOCK_AIR;
  return blockCollision[level->map[(u16)(x >> 4) * LEVEL_HEIGHT + (y >> 4)]];
}

/* ---- Plane A: block columns streamed in as the camera moves ---------------------------------- */

static void drawColumn(u16 column, u8 now) {
  u16 *left = columnBuffers[columnSlot];
  u16 *right = columnBuffers[columnSlot + 1];
  columnSlot = (columnSlot + 2) & 3;
  const u8 *blocks = level->map + column * LEVEL_HEIGHT;
  for (u8 row = 0; row < LEVEL_HEIGHT; ++row) {
    const u16 *names = forestBlocks + blocks[row] * 4;
    left[row * 2] = names[0];
    right[row * 2] = names[1];
    left[row * 2 + 1] = names[2];
    right[row * 2 + 1] = names[3];
  }
  u16 dest = VRAM_PLANE_A + ((column * 2) & (PLANE_WIDTH - 1)) * 2;
  if (now) {
    vdpSetRegister(15, PLANE_WIDTH * 2);
    vdpDmaVram(dest, left, PLANE_HEIGHT);
    vdpDmaVram(dest + 2, right, PLANE_HEIGHT);
    vdpSetRegister(15, 2);
  } else {
    vdpQueueVram(dest, left, PLANE_HEIGHT, PLANE_WIDTH * 2);
    vdpQueueVram(dest + 2, right, PLANE_HEIGHT, PLANE_WIDTH * 2);
  }
}

static u16 firstColumnFor(s16 camera) {
  s16 first = (camera >> 4) - 2;
  s16 last = (s16)(levelWidth >> 4) - VISIBLE_COLUMNS;
  if (first > last) first = last;
  return first < 0 ? 0 : first;
}

static void drawAllColumns(void) {
  columnLeft = firstColumnFor(cameraX);
  for (u16 c = 0; c < VISIBLE_COLUMNS; ++c) drawColumn(columnLeft + c, 1);
}

static void streamColumns(void) {
  u16 wanted = firstColumnFor(cameraX);
  if (wanted > columnLeft) {
    ++columnLeft;
    drawColumn(columnLeft + VISIBLE_COLUMNS - 1, 0);
  } else if (wanted < columnLeft) {
    --columnLeft;
    drawColumn(columnLeft, 0);
  }
}

/* ---- Camera ---------------------------------------------------------------------------------- */

static void cameraFollow(u8 snap) {
  s16 x = WHOLE(heroX), y = WHOLE(heroY);
  s16 targetX = cameraX;
  if (x - cameraX > 176) targetX = x - 176;
  if (x - cameraX < 136) targetX = x - 136;
  s16 targetY = y - 152;
  if (snap) {
    cameraX = x - 160;
    cameraY = targetY;
  } else {
    cameraX = targetX;
    cameraY += (targetY - cameraY) / 4;
  }
  s16 maxX = levelWidth - SCREEN_WIDTH;
  if (cameraX > maxX) cameraX = maxX;
  if (cameraX < 0) cameraX = 0;
  if (cameraY > LEVEL_HEIGHT * BLOCK_SIZE - SCREEN_HEIGHT) cameraY = LEVEL_HEIGHT * BLOCK_SIZE - SCREEN_HEIGHT;
  if (cameraY < 0) cameraY = 0;
}

/* ---- Hero ------------------------------------------------------------------------------------ */

static void heroPlace(void) {
  heroX = FIXED(game->checkpointX ? game->checkpointX : level->startX);
  heroY = FIXED(game->checkpointX ? game->checkpointY : level->startY);
  heroVX = heroVY = 0;
  heroOnGround = 0;
  cameraFollow(1);
}

static u8 solidSide(s16 x, s16 y) {
  return collisionAt(x, y - 1) == BLOCK_SOLID || collisionAt(x, y - HERO_HEIGHT / 2) == BLOCK_SOLID ||
         collisionAt(x, y - HERO_HEIGHT + 1) == BLOCK_SOLID;
}

static void heroMoveX(void) {
  s32 next = heroX + heroVX;
  s16 y = WHOLE(heroY);
  if (heroVX > 0 && solidSide(WHOLE(next) + HERO_HALF_WIDTH, y)) {
    next = FIXED(((WHOLE(next) + HERO_HALF_WIDTH) & ~15) - HERO_HALF_WIDTH - 1) | 0xFF;
    heroVX = 0;
  } else if (heroVX < 0 && solidSide(WHOLE(next) - HERO_HALF_WIDTH, y)) {
    next = FIXED(((WHOLE(next) - HERO_HALF_WIDTH) | 15) + HERO_HALF_WIDTH + 1);
    heroVX = 0;
  }
  heroX = next;
}

static u8 groundAt(s16 x, s16 y, s16 previousFeet) {
  u8 left = collisionAt(x - HERO_HALF_WIDTH + 1, y), right = collisionAt(x + HERO_HALF_WIDTH - 1, y);
  if (left == BLOCK_SOLID || right == BLOCK_SOLID) return 1;
  /* A ledge holds only a hero who was above its top edge. */
  return (left == BLOCK_LEDGE || right == BLOCK_LEDGE) && previousFeet <= (y & ~15);
}

static void heroMoveY(void) {
  s32 next = heroY + heroVY;
  s16 x = WHOLE(heroX);
  heroOnGround = 0;
  if (heroVY >= 0) {
    if (groundAt(x, WHOLE(next), WHOLE(heroY))) {
      next = FIXED(WHOLE(next) & ~15);
      heroVY = 0;
      heroOnGround = 1;
    }
  } else {
    s16 head = WHOLE(next) - HERO_HEIGHT;
    if (collisionAt(x - HERO_HALF_WIDTH + 1, head) == BLOCK_SOLID || collisionAt(x + HERO_HALF_WIDTH - 1, head) == BLOCK_SOLID) {
      next = FIXED((head | 15) + 1 + HERO_HEIGHT);
      heroVY = 0;
    }
  }
  heroY = next;
}

static void heroUpdate(void) {
  u8 held = levelDone ? 0 : padHeld;
  u8 pressed = levelDone ? 0 : padPressed;
  s16 accel = heroOnGround ? WALK_ACCEL : AIR_ACCEL;
  if (held & PAD_RIGHT) {
    heroVX = heroVX + accel > MAX_SPEED ? MAX_SPEED : heroVX + accel;
    heroFacingLeft = 0;
  } else if (held & PAD_LEFT) {
    heroVX = heroVX - accel < -MAX_SPEED ? -MAX_SPEED : heroVX - accel;
    heroFacingLeft = 1;
  } else if (heroVX > 0) {
    heroVX = heroVX > FRICTION ? heroVX - FRICTION : 0;
  } else if (heroVX < 0) {
    heroVX = heroVX < -FRICTION ? heroVX + FRICTION : 0;
  }

  /* Forgiving jumps: a press just before landing counts, and so does one just after running off
   * an edge. Letting go early cuts the jump short. */
  heroCoyote = heroOnGround ? COYOTE_FRAMES : (heroCoyote ? heroCoyote - 1 : 0);
  heroJumpBuffer = (pressed & PAD_JUMP) ? JUMP_BUFFER_FRAMES : (heroJumpBuffer ? heroJumpBuffer - 1 : 0);
  if (heroJumpBuffer && heroCoyote) {
    heroVY = -JUMP_SPEED;
    heroJumpBuffer = heroCoyote = 0;
    heroOnGround = 0;
    soundEffect(SFX_JUMP);
  }
  if (heroVY < -JUMP_CUT && !(held & PAD_JUMP)) heroVY = -JUMP_CUT;
  heroVY += (heroVY < 0 && (held & PAD_JUMP)) ? GRAVITY_HELD : GRAVITY;
  if (heroVY > MAX_FALL) heroVY = MAX_FALL;

  heroMoveX();
  heroMoveY();

  if (heroVX != 0 && heroOnGround) {
    heroWalkTimer += heroVX > 0 ? heroVX >> 6 : -heroVX >> 6;
    if (heroWalkTimer >= 40) {
      heroWalkTimer -= 40;
      heroWalkFrame = (heroWalkFrame + 1) & 3;
    }
  } else {
    heroWalkFrame = 0;
    heroWalkTimer = 0;
  }
  heroBlink = (tick & 0x7F) < 6;
}

static u16 heroPattern(void) {
  if (!heroOnGround) return heroVY < 0 ? ACTORS_HERO_JUMP : ACTORS_HERO_FALL;
  if (heroVX != 0) return ACTORS_HERO_WALK0 + heroWalkFrame * 9;
  return heroBlink ? ACTORS_HERO_IDLE1 : ACTORS_HERO_IDLE0;
}

/* ---- Objects --------------------------------------------------------------------------------- */

static void objectsLoad(void) {
  const u16 *data = (const u16 *)level->objects;
  objectCount = data[0];
  u8 lanterns = 0;
  for (u8 i = 0; i < objectCount; ++i) {
    const u16 *entry = data + 1 + i * 3;
    Object *o = &objects[i];
    o->type = entry[0] >> 8;
    o->x = entry[1];
    o->y = entry[2];
    o->ordinal = o->type == OBJECT_LANTERN ? lanterns++ : 0;
    o->done = o->type == OBJECT_FIREFLY ? (game->collected[i >> 3] >> (i & 7)) & 1
                                        : o->type == OBJECT_LANTERN && (game->litLanterns >> o->ordinal & 1);
  }
  for (u8 i = 0; i < ARRAY_SIZE(sparkles); ++i) sparkles[i].timer = 0;
}

static void sparkleAt(s16 x, s16 y) {
  for (u8 i = 0; i < ARRAY_SIZE(sparkles); ++i) {
    if (!sparkles[i].timer) {
      sparkles[i].x = x;
      sparkles[i].y = y;
      sparkles[i].timer = 24;
      return;
    }
  }
}

static u8 touches(s16 left, s16 top, s16 right, s16 bottom) {
  s16 x = WHOLE(heroX), y = WHOLE(heroY);
  return x + HERO_HALF_WIDTH > left && x - HERO_HALF_WIDTH < right && y > top && y - HERO_HEIGHT < bottom;
}

static void objectsUpdate(void) {
  s16 near = cameraX - 32, far = cameraX + SCREEN_WIDTH + 32;
  for (u8 i = 0; i < objectCount; ++i) {
    Object *o = &objects[i];
    if (o->done && o->type != OBJECT_EXIT) continue;
    if (o->x < near || o->x > far) continue;
    switch (o->type) {
      case OBJECT_FIREFLY:
        if (touches(o->x + 2, o->y + 2, o->x + 14, o->y + 14)) {
          o->done = 1;
          game->collected[i >> 3] |= 1 << (i & 7);
          FIREFLIES_ACT = FIREFLIES_ACT + 1;
          FIREFLIES_GAME = FIREFLIES_GAME + 1;
          sparkleAt(o->x + 4, o->y + 4);
          soundEffect(SFX_FIREFLY);
        }
        break;
      case OBJECT_LANTERN:
        if (touches(o->x, o->y - 16, o->x + 16, o->y + 16)) {
          o->done = 1;
          game->litLanterns |= 1 << o->ordinal;
          game->checkpointX = o->x + 8;
          game->checkpointY = o->y + BLOCK_SIZE;
          sparkleAt(o->x + 4, o->y - 12);
          soundEffect(SFX_LANTERN);
          if (!demo) gameSave();
        }
        break;
      case OBJECT_EXIT:
        /* The whole column above the great lantern counts: a hero who jumps over it would
         * otherwise land in the dead end at the map's edge. */
        if (!levelDone && touches(o->x - 4, o->y - SCREEN_HEIGHT, o->x + 20, o->y + 16)) {
          levelDone = 1;
          o->done = 1;
          sparkleAt(o->x + 4, o->y - 20);
          soundMusic(SONG_CLEAR);
          soundEffect(SFX_LANTERN);
        }
        break;
    }
  }
}

/* ---- Drawing --------------------------------------------------------------------------------- */

static void drawHud(void) {
  char digits[4];
  const u16 flags = TILE_PRIORITY | TILE_PALETTE(3);
  spriteAdd(12, 10, SPRITE_SIZE(1, 1), flags | (TILE_SPRITES + ACTORS_FIREFLY0 + (tick >> 3 & 1)));
  textNumber(digits, FIREFLIES_ACT, 2);
  textSprites(24, 10, digits, flags);
  textSprites(40, 10, "/", flags);
  textNumber(digits, level->fireflies, 2);
  textSprites(48, 10, digits, flags);
  textSprites(248, 10, "ALL", flags);
  textNumber(digits, FIREFLIES_GAME, 3);
  textSprites(280, 10, digits, flags);
}

static void drawObjects(void) {
  for (u8 i = 0; i < objectCount; ++i) {
    const Object *o = &objects[i];
    s16 x = o->x - cameraX, y = o->y - cameraY;
    if (x < -32 || x > SCREEN_WIDTH) continue;
    switch (o->type) {
      case OBJECT_FIREFLY:
        if (!o->done)
          spriteAdd(x + 4, y + 4 + hover[(tick + i * 7) & 31], SPRITE_SIZE(1, 1),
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
    spriteAdd(s->x - cameraX, s->y - cameraY - (24 - s->timer) / 2, SPRITE_SIZE(1, 1),
              TILE_PRIORITY | TILE_PALETTE(3) | (TILE_SPRITES + ACTORS_SPARKLE0 + (s->timer >> 2 & 1)));
  }
}

/* Fireflies and lit lanterns glow by turning three colours of palette line 3 round. */
static void cyclePalette(void) {
  static const u8 glow[6] = {0, 1, 2, 2, 1, 0};
  u8 phase = glow[(tick >> 3) % 6];
  for (u8 i = 0; i < 3; ++i) {
    framePalette[48 + 2 + i] = paletteBase[48 + 2 + (i + phase) % 3];
    framePalette[48 + 5 + i] = paletteBase[48 + 5 + (i + (tick >> 2)) % 3];
  }
  framePaletteDirty = 1;
}

static void levelFrame(void) {
  spritesBegin();
  if (paused) textSprites(136, 104, "PAUSED", TILE_PRIORITY | TILE_PALETTE(3));
  drawHud();
  s16 heroScreenX = WHOLE(heroX) - 12 - cameraX;
  s16 heroScreenY = WHOLE(heroY) - 24 - cameraY;
  spriteAdd(heroScreenX, heroScreenY, SPRITE_SIZE(3, 3),
            TILE_PALETTE(2) | (heroFacingLeft ? TILE_HFLIP : 0) | (TILE_SPRITES + heroPattern()));
  drawObjects();
  spritesEnd();
  sceneScroll(cameraX, cameraX, cameraY);
  STATUS->cameraX = cameraX;
  STATUS->cameraY = cameraY;
  STATUS->heroX = WHOLE(heroX);
  STATUS->heroY = WHOLE(heroY);
  soundUpdate();
  frameReadyWait();
  if (!paused) ++tick;
}

static void levelLoad(void) {
  sceneBegin();
  level = levelByIndex(game->level);
  levelWidth = level->width * BLOCK_SIZE;
  blockCollision = (const u8 *)(forestBlocks + FOREST_BLOCK_COUNT * 4);
  vdpDmaVram(FOREST_TILE_BASE * 32, forestTiles, FOREST_TILE_COUNT * 16);
  sceneBackground(level->look);
  objectsLoad();
  levelDone = 0;
  heroFacingLeft = 0;
  heroPlace();
  drawAllColumns();
  sceneScroll(cameraX, cameraX, cameraY);
}

static void pauseRun(void) {
  soundMusic(MUSIC_PAUSE);
  paused = 1;
  /* Everything but the text line dims to half while paused. */
  paletteApply(4);
  for (u8 i = 48; i < 64; ++i) framePalette[i] = paletteBase[i];
  do {
    padUpdate();
    levelFrame();
  } while (!(padPressed & PAD_START));
  paused = 0;
  paletteApply(8);
  soundMusic(MUSIC_RESUME);
}

static void respawn(void) {
  paletteFadeOut(levelFrame);
  interruptsOff();
  heroPlace();
  drawAllColumns();
  interruptsOn();
  paletteFadeIn(levelFrame);
}

/* The demo walks right and jumps where a player would: at a wall, at the edge of a gap, or for
 * a firefly overhead; it holds the button for a full jump. A real button press ends it. */
static u8 demoJumpFrames;

static void demoInput(void) {
  if (padPressed) demoFrames = DEMO_FRAMES;
  s16 x = WHOLE(heroX), y = WHOLE(heroY);
  if (heroOnGround && !demoJumpFrames) {
    u8 wall = solidSide(x + HERO_HALF_WIDTH + 6, y);
    u8 gap = collisionAt(x + 12, y) == BLOCK_AIR && collisionAt(x + 12, y + 16) == BLOCK_AIR;
    u8 firefly = 0;
    for (u8 i = 0; i < objectCount; ++i) {
      const Object *o = &objects[i];
      if (o->type == OBJECT_FIREFLY && !o->done && o->x + 8 - x > 8 && o->x + 8 - x < 24 && y - o->y < 64) firefly = 1;
    }
    if (wall || gap || firefly) demoJumpFrames = 24;
  }
  u8 held = PAD_RIGHT;
  if (demoJumpFrames) {
    --demoJumpFrames;
    held |= PAD_A;
  }
  padPressed = held & ~demoHeld;
  padHeld = demoHeld = held;
}

u8 levelRun(u8 playDemo) {
  demo = playDemo;
  demoFrames = 0;
  demoHeld = 0;
  demoJumpFrames = 0;
  levelLoad();
  STATUS->scene = demo ? SCENE_DEMO : SCENE_LEVEL;
  STATUS->level = game->level;
  sceneShow();
  soundMusic(level->song);
  paletteFadeIn(levelFrame);
  u8 outro = 0;
  for (;;) {
    padUpdate();
    if (demo) {
      demoInput();
      if (++demoFrames >= DEMO_FRAMES) break;
    }
    if ((padPressed & PAD_START) && !levelDone && !demo) pauseRun();
    heroUpdate();
    objectsUpdate();
    cameraFollow(0);
    streamColumns();
    if (WHOLE(heroY) > LEVEL_HEIGHT * BLOCK_SIZE + 48) respawn();
    cyclePalette();
    levelFrame();
    if (levelDone && ++outro == 170) break;   /* the fanfare plays out */
  }
  soundMusic(MUSIC_STOP);
  paletteFadeOut(levelFrame);
  return demo && !levelDone ? LEVEL_DEMO_OVER : LEVEL_CLEARED;
}
