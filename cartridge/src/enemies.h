#pragma once

#include "hw.h"

/* The valley's creatures. Each kind moves its own way; touching one hurts, and those that allow
 * it are beaten by landing on their backs:
 *   beetle      walks its path and turns at walls and at the edge of a drop; can be stomped
 *   moth        hovers near its home and swoops down at a hero who passes below; can be stomped
 *   thistlehog  walks slowly, stopping now and then to sniff; its spines hurt a stomping hero
 *   toad        sits, and hops towards a hero who comes near; can be stomped */

void enemiesClear(void);
/* An enemy of an OBJECT_ type whose map cell has its top-left corner at (x, y). */
void enemyAdd(u8 type, s16 x, s16 y);
/* Moves those near the screen and settles their meetings with the hero. */
void enemiesUpdate(void);
void enemiesDraw(u8 tick);

/* Whether a stompable enemy is within `reach` pixels of the hero in x; if so `dx` becomes how far
 * the nearest is (ahead positive) and `above` how high its underside is over the hero's feet. For
 * the attract demo. */
u8 enemyNear(s16 reach, s16 *dx, s16 *above);
