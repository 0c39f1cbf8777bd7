#pragma once

#include "hw.h"

/* What the parts of a level in play share: the frame count, whether the game plays itself, and
 * the hero's misfortunes, which the level turns into returns to the last lantern. */

extern u16 playTick;   /* frames of play since the level began */
extern u8 playDemo;

/* A blow from something at `fromX`, unless the hero is safe for the moment. */
void playHurt(s16 fromX);
/* Counts a stomped enemy. */
void playStomped(void);
