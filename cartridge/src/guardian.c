#include "guardian.h"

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
#include "status.h"
#include "vdp.h"
#include "world.h"

#define HITS_TO_WIN 3
#define HALF_WIDTH 20
#define DRAWN_HALF_WIDTH 24    /* its picture is a little wider than its body */
#define HEIGHT 24
#define SWEEP_MARGIN 40        /* how near the arena's sides it turns */
#define ENTER_FRAMES 64
#define SWEEP_FRAMES 150       /* before it looks for the hero, less for each stomp */
#define TRACK_FRAMES 90
#define WIND_UP_FRAMES 20      /* it shivers in the air before it drops */
#define DIVE_GRAVITY 0x40
#define DIVE_MAX 0x700
#define STUNNED_FRAMES 120     /* less for each stomp */
#define FALLEN_FRAMES 100
#define STOMP_SAFE_FRAMES 40

enum { ABSENT, ASLEEP, ENTER, SWEEP, TRACK, WIND_UP, DIVE, STUNNED, RISE, FALLEN, BEATEN };

typedef struct Guardian {
  s16 x, y;            /* the middle of its underside */
  s16 vx, vy;          /* pixels a frame, and 1/256 pixel a frame while it drops */
  s32 fallY;           /* 1/256 pixel, while it drops */
  s16 arenaLeft, sweepY, groundY;
  u8 state, timer, hits, flash;
} Guardian;

static Guardian moth;

/* A return to a lantern during the fight puts it back to sleep, and the level's song back on. */
void guardianClear(void) {
  if (moth.state > ASLEEP && moth.state < BEATEN) soundMusic(level->song);
  moth.state = ABSENT;
}

void guardianPlace(s16 x, s16 y) {
  moth.state = ASLEEP;
  moth.x = x + BLOCK_SIZE / 2;
  moth.sweepY = y + BLOCK_SIZE;
  /* The arena is the screen around the moth's cell, kept inside the level. */
  moth.arenaLeft = moth.x - SCREEN_WIDTH / 2;
  if (moth.arenaLeft > (s16)levelWidth - SCREEN_WIDTH) moth.arenaLeft = levelWidth - SCREEN_WIDTH;
  moth.groundY = moth.sweepY;
  while (moth.groundY < LEVEL_HEIGHT * BLOCK_SIZE && collisionAt(moth.x, moth.groundY) != BLOCK_SOLID)
    moth.groundY += BLOCK_SIZE;
  moth.hits = 0;
  moth.flash = 0;
  moth.vx = 1;
}

u8 guardianStanding(void) { return moth.state != ABSENT && moth.state != BEATEN; }

/* The hero bounces off safe: the moth rises at once, as fast as the bounce. */
static void stomped(void) {
  heroBounce(padHeld);
  hero.invulnerable = STOMP_SAFE_FRAMES;
  ++moth.hits;
  ++STATUS->guardianHits;
  moth.flash = 40;
  soundEffect(SFX_STOMP);
  sparkleAt(moth.x - 4, moth.y - HEIGHT - 8);
  if (moth.hits == HITS_TO_WIN) {
    moth.state = FALLEN;
    moth.timer = FALLEN_FRAMES;
    soundMusic(MUSIC_STOP);
  } else {
    moth.state = RISE;
  }
}

static void meetHero(void) {
  if (!heroTouches(moth.x - HALF_WIDTH, moth.y - HEIGHT, moth.x + HALF_WIDTH, moth.y)) return;
  if (moth.state == STUNNED) {
    if (hero.vy > 0 && hero.previousFeet <= moth.y - HEIGHT + 8) stomped();
    return;
  }
  playHurt(moth.x);
}

void guardianUpdate(void) {
  STATUS->guardian = moth.state > ASLEEP && moth.state < BEATEN ? GUARDIAN_FIGHTING
                     : moth.state == BEATEN                     ? GUARDIAN_BEATEN
                                                                 : GUARDIAN_NONE;
  if (!guardianStanding()) return;
  if (moth.flash) --moth.flash;
  s16 speed = 1 + moth.hits;
  switch (moth.state) {
    case ASLEEP:
      /* It wakes once the camera has come to the arena, which it then keeps to. */
      if (cameraX < moth.arenaLeft) return;
      cameraHold(moth.arenaLeft, moth.arenaLeft);
      moth.state = ENTER;
      moth.timer = 0;
      soundMusic(SONG_GUARDIAN);
      break;
    case ENTER:
      moth.y = cameraY - 16 + (moth.sweepY - cameraY + 16) * ++moth.timer / ENTER_FRAMES;
      if (moth.timer == ENTER_FRAMES) {
        moth.state = SWEEP;
        moth.timer = 0;
      }
      break;
    case SWEEP:
      moth.x += moth.vx * speed;
      if (moth.x < moth.arenaLeft + SWEEP_MARGIN) moth.vx = 1;
      if (moth.x > moth.arenaLeft + SCREEN_WIDTH - SWEEP_MARGIN) moth.vx = -1;
      moth.y = moth.sweepY + (sine(moth.timer * 2) >> 3);
      if (++moth.timer >= SWEEP_FRAMES - moth.hits * 30) {
        moth.state = TRACK;
        moth.timer = 0;
      }
      break;
    case TRACK: {
      /* Faster than the hero: there is no hiding from it, only getting out from under it. It
       * stays wholly on screen, over a hero in a corner too. */
      s16 left = moth.arenaLeft + DRAWN_HALF_WIDTH, right = moth.arenaLeft + SCREEN_WIDTH - DRAWN_HALF_WIDTH;
      s16 target = heroX() < left ? left : heroX() > right ? right : heroX();
      s16 dx = target - moth.x, step = speed + 2;
      moth.x += dx > step ? step : dx < -step ? -step : dx;
      if (dx == 0 || ++moth.timer == TRACK_FRAMES) {
        moth.state = WIND_UP;
        moth.timer = WIND_UP_FRAMES;
      }
      break;
    }
    case WIND_UP:
      moth.y = moth.sweepY - 4 + (moth.timer & 2);
      if (--moth.timer == 0) {
        moth.state = DIVE;
        moth.vy = 0;
        moth.fallY = FIXED(moth.y);
      }
      break;
    case DIVE:
      moth.vy = moth.vy + DIVE_GRAVITY > DIVE_MAX ? DIVE_MAX : moth.vy + DIVE_GRAVITY;
      moth.fallY += moth.vy;
      moth.y = WHOLE(moth.fallY);
      if (moth.y >= moth.groundY) {
        moth.y = moth.groundY;
        moth.state = STUNNED;
        moth.timer = STUNNED_FRAMES - moth.hits * 20;
        soundEffect(SFX_STOMP);
      }
      break;
    case STUNNED:
      if (--moth.timer == 0) moth.state = RISE;
      break;
    case RISE:
      moth.y -= speed + 1;
      if (moth.y <= moth.sweepY) {
        moth.y = moth.sweepY;
        moth.state = SWEEP;
        moth.timer = 0;
      }
      break;
    case FALLEN:
      if ((moth.timer & 7) == 0)
        sparkleAt(moth.x - 16 + (sine(moth.timer * 5) >> 2), moth.y - 24 + (sine(moth.timer * 3) >> 3));
      if (--moth.timer == 0) {
        moth.state = BEATEN;
        soundMusic(level->song);
      }
      return;
  }
  /* The hero stays in the arena, on screen. */
  s16 left = moth.arenaLeft + HERO_HALF_WIDTH + 1, right = moth.arenaLeft + SCREEN_WIDTH - HERO_HALF_WIDTH - 1;
  if (heroX() < left || heroX() > right) {
    hero.x = FIXED(heroX() < left ? left : right);
    hero.vx = 0;
  }
  meetHero();
}

void guardianDraw(u8 tick) {
  if (!guardianStanding() || moth.state == ASLEEP) return;
  if ((moth.flash || moth.state == FALLEN) && (tick & 2)) return;
  u16 pattern = moth.state == STUNNED || moth.state == FALLEN ? ACTORS_GLOAMWING_STUNNED
                : moth.state == DIVE                         ? ACTORS_GLOAMWING_DIVE
                                                             : ACTORS_GLOAMWING0 + (tick >> 3 & 1) * 12;
  /* The two halves are one picture and its mirror image. */
  s16 x = moth.x - cameraX, y = moth.y - 32 - cameraY;
  u16 attr = TILE_PALETTE(2) | (TILE_SPRITES + pattern);
  spriteAdd(x - DRAWN_HALF_WIDTH, y, SPRITE_SIZE(3, 4), attr);
  spriteAdd(x, y, SPRITE_SIZE(3, 4), attr | TILE_HFLIP);
}
