#pragma once

#include "hw.h"

/* The hero: its run and jump, the hearts it has left, being hurt and knocked back. */
typedef struct Hero {
  s32 x, y;            /* 1/256 pixel; the middle of the feet */
  s16 vx, vy;
  s16 previousFeet;    /* the feet's pixel row before this frame's move */
  u8 onGround, facingLeft, coyote, jumpBuffer;
  u8 walkFrame, walkTimer, hearts;
  u8 hurtTimer;        /* frames of knock-back left, in which the pad does nothing */
  u8 invulnerable;     /* frames left in which nothing hurts */
  s8 riding;           /* the platform stood on, or -1 */
} Hero;

#define HERO_HALF_WIDTH 5
#define HERO_HEIGHT 20
#define HERO_HEARTS 3

extern Hero hero;

void heroPlace(s16 x, s16 y);
/* Moves the hero by the buttons held and newly pressed this frame. */
void heroUpdate(u8 held, u8 pressed);
/* Off an enemy's back: higher while a jump button is held. */
void heroBounce(u8 held);
/* A blow from something at `fromX`: a heart less, knocked away, a moment of safety. Returns 1
 * when it was the last heart. */
u8 heroHurt(s16 fromX);
/* Whether the hero's body overlaps the box. */
u8 heroTouches(s16 left, s16 top, s16 right, s16 bottom);
s16 heroX(void);
s16 heroY(void);
void heroDraw(u8 tick);
