#pragma once

#include "hw.h"

/* The level's objects: fireflies to gather, lanterns that save, the great lantern that ends the
 * level. The map's other objects (enemies, platforms, the guardian) are handed to their own parts
 * as the level loads. */

/* Reads the level's object list. Fireflies already taken and lanterns already lit in the game
 * state stay so; enemies, platforms and the guardian start afresh. */
void objectsLoad(void);
/* The hero touching fireflies and lanterns; returns 1 once the great lantern is reached. */
u8 objectsUpdate(void);
void objectsDraw(u8 tick);
void sparkleAt(s16 x, s16 y);
