#include "enemies.h"

#include "assets.h"
#include "fixed.h"
#include "hero.h"
#include "levels.h"
#include "objects.h"
#include "pad.h"
#include "play.h"
#include "sine.h"
#include "sound.h"
#include "sprites.h"
#include "vdp.h"
#include "world.h"

#define ENEMY_LIMIT 24
#define AWAKE_DISTANCE 224     /* pixels from the screen's middle within which enemies move */
#define SQUASHED_FRAMES 24
#define STOMP_MARGIN 6         /* how far below an enemy's top a landing still counts as a stomp */

/* Swoops of the moth. */
#define MOTH_REACH 88          /* pixels either side in which it sees the hero */
#define MOTH_SWOOP_FRAMES 64
#define MOTH_REST_FRAMES 80

/* The toad's hop. */
#define TOAD_SIT_FRAMES 70
#define TOAD_SEES 128
#define TOAD_HOP_X 0x150
#define TOAD_HOP_Y 0x3C0
#define TOAD_GRAVITY 0x30

enum { ACTIVE, SQUASHED, GONE };
enum { KIND_BEETLE, KIND_MOTH, KIND_THISTLEHOG, KIND_TOAD };
enum { MOTH_HOVER, MOTH_SWOOP, MOTH_RETURN };

typedef struct Enemy {
  s32 x, y;            /* 1/256 pixel: the middle of its underside */
  s16 vx, vy;
  s16 homeX, homeY;    /* where it began, in pixels */
  s16 fromX, fromY;    /* a swoop's start */
  s16 toX, toY;        /* a swoop's lowest point */
  u8 kind, state, mode, timer;
  u8 facingLeft, phase;
} Enemy;

typedef struct EnemyKind {
  void (*move)(Enemy *e);
  u16 frames[2];   /* patterns of its two-step animation */
  u16 flattened;   /* pattern once stomped */
  u8 halfWidth, height;   /* its body: a box above its point */
  u8 stompable;
  u8 frameShift;   /* the animation steps every 1 << frameShift frames */
} EnemyKind;

static void walk(Enemy *e);
static void flutter(Enemy *e);
static void hop(Enemy *e);

static const EnemyKind kinds[] = {
    [KIND_BEETLE] = {walk, {ACTORS_BEETLE0, ACTORS_BEETLE1}, ACTORS_BEETLE_FLAT, 7, 10, 1, 3},
    [KIND_MOTH] = {flutter, {ACTORS_MOTH0, ACTORS_MOTH1}, ACTORS_MOTH_FLAT, 7, 12, 1, 2},
    [KIND_THISTLEHOG] = {walk, {ACTORS_HOG0, ACTORS_HOG1}, ACTORS_HOG0, 7, 12, 0, 3},
    [KIND_TOAD] = {hop, {ACTORS_TOAD_SIT, ACTORS_TOAD_HOP}, ACTORS_TOAD_FLAT, 7, 11, 1, 0},
};

static Enemy enemies[ENEMY_LIMIT];
static u8 enemyCount;

void enemiesClear(void) { enemyCount = 0; }

void enemyAdd(u8 type, s16 x, s16 y) {
  if (enemyCount == ENEMY_LIMIT || type < OBJECT_BEETLE || type > OBJECT_TOAD) return;
  Enemy *e = &enemies[enemyCount++];
  e->kind = type - OBJECT_BEETLE;
  e->homeX = x + BLOCK_SIZE / 2;
  /* Walkers stand on the cell's floor; the moth hangs in the middle of its cell. */
  e->homeY = y + (e->kind == KIND_MOTH ? 12 : BLOCK_SIZE);
  e->x = FIXED(e->homeX);
  e->y = FIXED(e->homeY);
  e->vx = e->vy = 0;
  e->state = ACTIVE;
  e->mode = MOTH_HOVER;
  e->timer = 0;
  e->facingLeft = 1;
  e->phase = enemyCount * 23;
}

static u8 solid(s16 x, s16 y) { return collisionAt(x, y) == BLOCK_SOLID; }
static u8 standable(s16 x, s16 y) { return collisionAt(x, y) != BLOCK_AIR; }

/* Beetles and thistlehogs keep to their path: they turn at a wall and at the edge of a drop. The
 * thistlehog stops for a moment now and then. */
static void walk(Enemy *e) {
  if (e->kind == KIND_THISTLEHOG) {
    if (e->timer) {
      --e->timer;
      return;
    }
    if ((++e->phase & 0x7F) == 0) e->timer = 40;
  }
  s16 speed = e->kind == KIND_BEETLE ? 0x80 : 0x60;
  s16 x = WHOLE(e->x), y = WHOLE(e->y);
  s16 ahead = e->facingLeft ? x - 8 : x + 8;
  if (solid(ahead, y - 4) || !standable(ahead, y)) e->facingLeft ^= 1;
  e->x += e->facingLeft ? -speed : speed;
}

/* The moth floats about its home; when the hero passes below it dives at where the hero was, along
 * a curve that bottoms out there, then climbs back. */
static void flutter(Enemy *e) {
  s16 x = WHOLE(e->x), y = WHOLE(e->y);
  switch (e->mode) {
    case MOTH_HOVER: {
      ++e->phase;
      x = e->homeX + (sine(e->phase >> 1) * 3 >> 3);
      y = e->homeY + (sine(e->phase * 2) >> 4);
      s16 dx = heroX() - x;
      if (e->timer) {
        --e->timer;
      } else if (dx > -MOTH_REACH && dx < MOTH_REACH && heroY() > y + 16 && heroY() < y + 112) {
        e->mode = MOTH_SWOOP;
        e->fromX = x;
        e->fromY = y;
        e->toX = heroX();
        e->toY = heroY() - 4;
        e->vx = 0;
      }
      e->facingLeft = dx < 0;
      break;
    }
    case MOTH_SWOOP: {
      /* Down to the low point at half time, on along the same line and back up at the end. */
      s16 t = ++e->vx;
      s16 half = MOTH_SWOOP_FRAMES / 2;
      s16 depth = e->toY - e->fromY;
      s16 fromMiddle = t - half;
      x = e->fromX + (e->toX - e->fromX) * t / half;
      y = e->fromY + depth - depth * fromMiddle * fromMiddle / (half * half);
      if (t == MOTH_SWOOP_FRAMES || solid(x, y - 6)) e->mode = MOTH_RETURN;
      break;
    }
    default:
      /* Straight home, a pixel a frame each way. */
      x += x < e->homeX ? 1 : x > e->homeX ? -1 : 0;
      y += y < e->homeY ? 1 : y > e->homeY ? -1 : 0;
      e->facingLeft = e->homeX < x;
      if (x == e->homeX && y == e->homeY) {
        e->mode = MOTH_HOVER;
        e->timer = MOTH_REST_FRAMES;
        e->phase = 0;
      }
      break;
  }
  e->x = FIXED(x);
  e->y = FIXED(y);
}

/* The toad sits, then hops towards a hero within sight; it lands on whatever it meets. */
static void hop(Enemy *e) {
  s16 x = WHOLE(e->x);
  if (e->mode == 0) {
    e->facingLeft = heroX() < x;
    if (++e->timer < TOAD_SIT_FRAMES) return;
    s16 dx = heroX() - x;
    if (dx < -TOAD_SEES || dx > TOAD_SEES) return;
    e->timer = 0;
    e->mode = 1;
    e->vx = e->facingLeft ? -TOAD_HOP_X : TOAD_HOP_X;
    e->vy = -TOAD_HOP_Y;
    return;
  }
  s32 nextX = e->x + e->vx;
  if (solid(WHOLE(nextX) + (e->vx < 0 ? -7 : 7), WHOLE(e->y) - 6)) {
    e->vx = 0;
  } else {
    e->x = nextX;
  }
  e->vy += TOAD_GRAVITY;
  s32 nextY = e->y + e->vy;
  s16 feet = WHOLE(e->y), next = WHOLE(nextY);
  if (e->vy > 0 && standable(WHOLE(e->x), next) && (next & ~15) >= feet) {
    e->y = FIXED(next & ~15);
    e->vx = e->vy = 0;
    e->mode = 0;
  } else if (next > LEVEL_HEIGHT * BLOCK_SIZE + 32) {
    e->state = GONE;
  } else {
    e->y = nextY;
  }
}

static void meetHero(Enemy *e) {
  const EnemyKind *k = &kinds[e->kind];
  s16 x = WHOLE(e->x), y = WHOLE(e->y);
  s16 top = y - k->height;
  if (!heroTouches(x - k->halfWidth, top, x + k->halfWidth, y)) return;
  u8 fromAbove = hero.vy > 0 && hero.previousFeet <= top + STOMP_MARGIN;
  if (fromAbove && k->stompable) {
    e->state = SQUASHED;
    e->timer = SQUASHED_FRAMES;
    heroBounce(padHeld);
    playStomped();
    sparkleAt(x - 4, top - 4);
  } else if (fromAbove) {
    heroBounce(0);
    playHurt(x);
  } else {
    playHurt(x);
  }
}

void enemiesUpdate(void) {
  s16 middle = cameraX + SCREEN_WIDTH / 2;
  for (u8 i = 0; i < enemyCount; ++i) {
    Enemy *e = &enemies[i];
    if (e->state == GONE) continue;
    if (e->state == SQUASHED) {
      if (--e->timer == 0) e->state = GONE;
      continue;
    }
    s16 dx = WHOLE(e->x) - middle;
    if (dx < -AWAKE_DISTANCE || dx > AWAKE_DISTANCE) continue;
    kinds[e->kind].move(e);
    if (e->state == ACTIVE) meetHero(e);
  }
}

void enemiesDraw(u8 tick) {
  for (u8 i = 0; i < enemyCount; ++i) {
    const Enemy *e = &enemies[i];
    if (e->state == GONE) continue;
    const EnemyKind *k = &kinds[e->kind];
    u16 pattern = e->state == SQUASHED ? k->flattened
                  : e->kind == KIND_TOAD ? k->frames[e->mode]
                  : k->frames[(tick + i) >> k->frameShift & 1];
    /* Squashed ones blink out. */
    if (e->state == SQUASHED && e->timer < 12 && (e->timer & 2)) continue;
    spriteAdd(WHOLE(e->x) - 8 - cameraX, WHOLE(e->y) - 16 - cameraY, SPRITE_SIZE(2, 2),
              TILE_PALETTE(2) | (e->facingLeft ? 0 : TILE_HFLIP) | (TILE_SPRITES + pattern));
  }
}

u8 enemyNear(s16 reach, s16 *dx, s16 *above) {
  s16 x = heroX();
  u8 found = 0;
  for (u8 i = 0; i < enemyCount; ++i) {
    const Enemy *e = &enemies[i];
    if (e->state != ACTIVE || !kinds[e->kind].stompable) continue;
    s16 distance = WHOLE(e->x) - x;
    s16 size = distance < 0 ? -distance : distance;
    if (size < reach && (!found || size < (*dx < 0 ? -*dx : *dx))) {
      found = 1;
      *dx = distance;
      *above = heroY() - WHOLE(e->y);
    }
  }
  return found;
}
