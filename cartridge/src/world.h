#pragma once

#include "levels.h"
#include "looks.h"

/* The level being played: its map, plane A streamed in columns as the camera moves, and the
 * camera. Positions are in pixels within the level. */

#define BLOCK_AIR 0
#define BLOCK_SOLID 1
#define BLOCK_LEDGE 2   /* stood on from above only */

extern const LevelRecord *level;
extern const Look *look;
extern u16 levelWidth;
extern s16 cameraX, cameraY;

/* Takes level `index` and loads its look's blocks and background (interrupts masked). */
void worldLoad(u16 index);
/* The level's ends are walls; above and below the map is air. */
u8 collisionAt(s16 x, s16 y);
/* Draws plane A's columns around the camera at once (interrupts masked). */
void worldDraw(void);
/* Queues the column that the camera's last move brought into view. */
void worldStream(void);

/* Keeps (x, y) in a comfortable place on screen; `snap` centres it at once. */
void cameraFollow(s16 x, s16 y, u8 snap);
/* Holds the camera's left edge between the two (an arena); cameraFree lets it go again. */
void cameraHold(s16 left, s16 right);
void cameraFree(void);
