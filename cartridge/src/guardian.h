#pragma once

#include "hw.h"

/* The Gloamwing, the great moth that keeps the last great lantern dark. When the hero comes into
 * its arena (the screen at the level's end) the camera stays there and the moth comes down. It
 * sweeps to and fro above, then hovers over the hero, shivers and drops; landing stuns it for a
 * moment, in which a stomp on its back hurts it. Three stomps and it scatters into light, and the great
 * lantern can be lit. Touching it while it is not stunned hurts. */

void guardianClear(void);
/* The map cell marks the middle of the arena, at the height the moth sweeps at. */
void guardianPlace(s16 x, s16 y);
void guardianUpdate(void);
void guardianDraw(u8 tick);
/* Whether a guardian is in the level and not beaten yet. */
u8 guardianStanding(void);
