#pragma once

#include "hw.h"

/* What the game is doing, at a fixed place in work RAM after the crash report, for debuggers and
 * the tests that play the cartridge. Positions are in pixels within the level. */
typedef struct GameStatus {
  u8 scene;       /* SCENE_ below */
  u8 level;       /* index of the level on screen or last played */
  s16 cameraX, cameraY;
  s16 heroX, heroY;   /* the middle of the hero's feet */
} GameStatus;

#define SCENE_BOOT 1
#define SCENE_TITLE 2
#define SCENE_INTRO 3
#define SCENE_LEVEL 4
#define SCENE_DEMO 5
#define SCENE_CLEAR 6
#define SCENE_ENDING 7

#define STATUS ((GameStatus *)0xFF0010)
