#pragma once

#include "hw.h"

/* Platforms that move on their own (rafts from side to side, lifts up and down). The hero lands
 * on one from above only, and rides it. */

#define NO_PLATFORM ((s16)-32768)

void platformsClear(void);
/* An OBJECT_RAFT or OBJECT_LIFT whose map cell has its top-left corner at (x, y). */
void platformAdd(u8 type, s16 x, s16 y);
/* Moves them by the play's frame count, carrying the hero who rides one. */
void platformsUpdate(u16 tick);
/* The top of a platform under a hero at `x` whose feet go from `from` down to `to` (NO_PLATFORM
 * for none); `which` becomes its number, or -1. */
s16 platformBelow(s16 x, s16 from, s16 to, s8 *which);
void platformsDraw(void);
