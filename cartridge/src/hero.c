/*
 * Moves the hero in 1/256-pixel units. heroUpdate turns the pad into velocity through
 * acceleration, friction, coyote time, a jump buffer and lighter gravity while jump is held, then
 * moves along x and then y against the collision map and platforms. previousFeet is stored before
 * moveY, because platforms and ledges use it to hold only a hero who comes from above. Bounce and
 * hurt set velocity directly and clear the ride; heroTouches and drawing read whole pixels.
 */
#include "hero.h"

#include "assets.h"
#include "fixed.h"
#include "levels.h"
#include "pad.h"
#include "platforms.h"
#include "sound.h"
#include "sprites.h"
#include "vdp.h"
#include "world.h"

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
#define BOUNCE_SPEED 0x300
#define BOUNCE_HELD_SPEED 0x500
#define KNOCK_SPEED_X 0x1C0
#define KNOCK_SPEED_Y 0x300
#define KNOCK_FRAMES 20
#define SAFE_FRAMES 100

Hero hero;

s16 heroX(void) { return WHOLE(hero.x); }
s16 heroY(void) { return WHOLE(hero.y); }

void heroPlace(s16 x, s16 y) {
  hero.x = FIXED(x);
  hero.y = FIXED(y);
  hero.vx = hero.vy = 0;
  hero.onGround = 0;
  hero.hurtTimer = 0;
  hero.invulnerable = 0;
  hero.riding = -1;
  hero.previousFeet = y;
}

/* Probes just above the feet, mid-body and the head's top row, 9 pixels apart, so no 16-pixel cell
   the body overlaps is missed. */
static u8 solidSide(s16 x, s16 y) {
  return collisionAt(x, y - 1) == BLOCK_SOLID || collisionAt(x, y - HERO_HEIGHT / 2) == BLOCK_SOLID ||
         collisionAt(x, y - HERO_HEIGHT + 1) == BLOCK_SOLID;
}

static void moveX(void) {
  s32 next = hero.x + hero.vx;
  s16 y = heroY();
  if (hero.vx > 0 && solidSide(WHOLE(next) + HERO_HALF_WIDTH, y)) {
    /* Moving right into a wall leaves the right edge one pixel short of the wall's cell, with the
       fraction at 0xFF. An edge at 37 gives cell 32 and x = 26. */
    next = FIXED(((WHOLE(next) + HERO_HALF_WIDTH) & ~15) - HERO_HALF_WIDTH - 1) | 0xFF;
    hero.vx = 0;
  } else if (hero.vx < 0 && solidSide(WHOLE(next) - HERO_HALF_WIDTH, y)) {
    /* Moving left: `| 15` is the wall cell's last pixel, so a left edge at 20 gives x = 31 + 5 + 1
       = 37. */
    next = FIXED(((WHOLE(next) - HERO_HALF_WIDTH) | 15) + HERO_HALF_WIDTH + 1);
    hero.vx = 0;
  }
  hero.x = next;
}

static u8 groundAt(s16 x, s16 y, s16 previousFeet) {
  u8 left = collisionAt(x - HERO_HALF_WIDTH + 1, y), right = collisionAt(x + HERO_HALF_WIDTH - 1, y);
  if (left == BLOCK_SOLID || right == BLOCK_SOLID) return 1;
  /* A ledge holds only a hero who was above its top edge. */
  return (left == BLOCK_LEDGE || right == BLOCK_LEDGE) && previousFeet <= (y & ~15);
}

static void moveY(void) {
  s32 next = hero.y + hero.vy;
  s16 x = heroX();
  hero.onGround = 0;
  if (hero.vy >= 0) {
    /* Platforms are tried before the map and get the feet's row before and after the move. */
    s16 top = platformBelow(x, hero.previousFeet, WHOLE(next), &hero.riding);
    if (top != NO_PLATFORM) {
      next = FIXED(top);
      hero.vy = 0;
      hero.onGround = 1;
    } else if (groundAt(x, WHOLE(next), hero.previousFeet)) {
      /* Feet at 37 land at 32, the top of the cell they reached. */
      next = FIXED(WHOLE(next) & ~15);
      hero.vy = 0;
      hero.onGround = 1;
    }
  } else {
    hero.riding = -1;
    s16 head = WHOLE(next) - HERO_HEIGHT;
    if (collisionAt(x - HERO_HALF_WIDTH + 1, head) == BLOCK_SOLID ||
        collisionAt(x + HERO_HALF_WIDTH - 1, head) == BLOCK_SOLID) {
      /* A head at 50 is pushed to 64, below the cell, which puts the feet at 84. */
      next = FIXED((head | 15) + 1 + HERO_HEIGHT);
      hero.vy = 0;
    }
  }
  hero.y = next;
}

void heroUpdate(u8 held, u8 pressed) {
  if (hero.hurtTimer) {
    --hero.hurtTimer;
    held = pressed = 0;
  }
  if (hero.invulnerable) --hero.invulnerable;
  s16 accel = hero.onGround ? WALK_ACCEL : AIR_ACCEL;
  if (held & PAD_RIGHT) {
    /* From a standstill on the ground, MAX_SPEED (608) takes 16 frames at 40 per frame. */
    hero.vx = hero.vx + accel > MAX_SPEED ? MAX_SPEED : hero.vx + accel;
    hero.facingLeft = 0;
  } else if (held & PAD_LEFT) {
    hero.vx = hero.vx - accel < -MAX_SPEED ? -MAX_SPEED : hero.vx - accel;
    hero.facingLeft = 1;
  } else if (!hero.hurtTimer || hero.onGround) {
    if (hero.vx > 0) hero.vx = hero.vx > FRICTION ? hero.vx - FRICTION : 0;
    else if (hero.vx < 0) hero.vx = hero.vx < -FRICTION ? hero.vx + FRICTION : 0;
  }

  /* Forgiving jumps: a press just before landing counts, and so does one just after running off
   * an edge. Letting go early cuts the jump short. */
  hero.coyote = hero.onGround ? COYOTE_FRAMES : (hero.coyote ? hero.coyote - 1 : 0);
  hero.jumpBuffer = (pressed & PAD_JUMP) ? JUMP_BUFFER_FRAMES : (hero.jumpBuffer ? hero.jumpBuffer - 1 : 0);
  /* Either counter alone is not enough. A press up to 6 frames before landing, or up to 6 frames
     after leaving an edge, still jumps. */
  if (hero.jumpBuffer && hero.coyote) {
    hero.vy = -JUMP_SPEED;
    hero.jumpBuffer = hero.coyote = 0;
    hero.onGround = 0;
    hero.riding = -1;
    soundEffect(SFX_JUMP);
  }
  /* Skipped during knock-back, so the blow's upward 0x300 is not cut to 0x180. */
  if (hero.vy < -JUMP_CUT && !(held & PAD_JUMP) && !hero.hurtTimer) hero.vy = -JUMP_CUT;
  /* A held jump rises for about 28 frames at 0x2C against 16 at 0x50. */
  hero.vy += (hero.vy < 0 && (held & PAD_JUMP)) ? GRAVITY_HELD : GRAVITY;
  if (hero.vy > MAX_FALL) hero.vy = MAX_FALL;

  hero.previousFeet = heroY();
  moveX();
  moveY();

  if (hero.vx != 0 && hero.onGround) {
    /* At full speed this adds 9 a frame, so the walk frame steps every 4 or 5 frames. */
    hero.walkTimer += hero.vx > 0 ? hero.vx >> 6 : -hero.vx >> 6;
    if (hero.walkTimer >= 40) {
      hero.walkTimer -= 40;
      hero.walkFrame = (hero.walkFrame + 1) & 3;
    }
  } else {
    hero.walkFrame = 0;
    hero.walkTimer = 0;
  }
}

void heroBounce(u8 held) {
  hero.vy = (held & PAD_JUMP) ? -BOUNCE_HELD_SPEED : -BOUNCE_SPEED;
  hero.onGround = 0;
  hero.riding = -1;
  hero.coyote = 0;
}

u8 heroHurt(s16 fromX) {
  /* Hearts stop at zero, so a blow with none left still returns 1. */
  if (hero.hearts) --hero.hearts;
  /* A hero level with fromX is knocked right. */
  hero.vx = heroX() < fromX ? -KNOCK_SPEED_X : KNOCK_SPEED_X;
  hero.vy = -KNOCK_SPEED_Y;
  hero.onGround = 0;
  hero.riding = -1;
  hero.hurtTimer = KNOCK_FRAMES;
  hero.invulnerable = SAFE_FRAMES;
  soundEffect(SFX_HURT);
  return hero.hearts == 0;
}

u8 heroTouches(s16 left, s16 top, s16 right, s16 bottom) {
  s16 x = heroX(), y = heroY();
  /* The comparisons are strict, so boxes that only share an edge do not touch. */
  return x + HERO_HALF_WIDTH > left && x - HERO_HALF_WIDTH < right && y > top && y - HERO_HEIGHT < bottom;
}

static u16 pattern(u8 tick) {
  if (hero.hurtTimer) return ACTORS_HERO_HURT;
  if (!hero.onGround) return hero.vy < 0 ? ACTORS_HERO_JUMP : ACTORS_HERO_FALL;
  if (hero.vx != 0) return ACTORS_HERO_WALK0 + hero.walkFrame * 9;
  /* The second idle pattern shows for 6 of every 128 ticks. */
  return (tick & 0x7F) < 6 ? ACTORS_HERO_IDLE1 : ACTORS_HERO_IDLE0;
}

void heroDraw(u8 tick) {
  /* A hero who cannot be hurt flickers. */
  if (hero.invulnerable && !hero.hurtTimer && (hero.invulnerable & 4)) return;
  spriteAdd(heroX() - 12 - cameraX, heroY() - 24 - cameraY, SPRITE_SIZE(3, 3),
            TILE_PALETTE(2) | (hero.facingLeft ? TILE_HFLIP : 0) | (TILE_SPRITES + pattern(tick)));
}
