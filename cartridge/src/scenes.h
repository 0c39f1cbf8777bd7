#pragma once

#include "hw.h"

/* The game's screens. Each runs its own frame loop and returns when the player leaves it. */

/* Who made the game, once at power-on. */
void bootRun(void);

#define TITLE_NEW_GAME 0
#define TITLE_CONTINUE 1
#define TITLE_PASSWORD 2
#define TITLE_CHOICES 3
#define TITLE_DEMO 3   /* nobody pressed anything for a while */
u8 titleRun(void);

/* Four letters chosen with the pad: the index of the level they open, or LEVEL_COUNT when the
 * player went back. */
u8 passwordRun(void);

/* The level's name and password before play. */
void introRun(void);

#define LEVEL_CLEARED 0
#define LEVEL_DEMO_OVER 1
/* Plays the current level (game->level) from its start or its last lit lantern; in the demo the
 * game plays itself for half a minute, saves nothing, and any button ends it. */
u8 levelRun(u8 demo);

/* The firefly tally after a level. */
void clearRun(void);
/* After the last level: the valley alight, the fireflies gathered, the credits. */
void endingRun(void);

/* Shared scene set-up: display off, interrupts masked, VRAM cleared, font loaded. */
void sceneBegin(void);
/* Display on, interrupts on. */
void sceneShow(void);
/* Display off and interrupts masked, for work on the planes of a scene faded to black. */
void sceneBlankBegin(void);
/* A frame with nothing else to do: empty sprite list, sound requests, wait for the blank. */
void sceneIdleFrame(void);
/* Loads the background plane and its tiles and sets the parallax sky for a look. */
void sceneBackground(u8 look);
/* Fills the frame's scroll state: plane A at (foregroundX, cameraY), plane B in parallax bands
 * that follow backgroundX. */
void sceneScroll(s16 foregroundX, s16 backgroundX, s16 cameraY);
