#pragma once

#include "hw.h"

/* What the game is doing, at a fixed place in work RAM after the crash report, for debuggers and
 * the tests that play the cartridge. Positions are in pixels within the level; the counts are
 * those of the level being played (or the last one), from its start. Words stay at even
 * addresses. */
typedef struct GameStatus {
  u8 scene;           /* SCENE_ below */
  u8 level;           /* index of the level on screen or last played */
  s16 cameraX, cameraY;
  s16 heroX, heroY;   /* the middle of the hero's feet */
  u8 hearts;
  u8 invulnerable;    /* frames the hero cannot be hurt for */
  u8 stomps;          /* enemies stomped */
  u8 hurts;           /* hearts lost to enemies and pits */
  u8 returns;         /* times put back at the last lit lantern (or the start) */
  u8 guardianHits;    /* stomps on the last level's guardian */
  u16 playFrames;     /* frames of play since the level began, not counting the pause */
  u8 refusals;        /* passwords refused since power-on */
  u8 menu;            /* the title's choice, the password slot */
  u8 cleared;         /* 1 once the great lantern is lit */
  u8 guardian;        /* what the guardian is doing: GUARDIAN_ below */
  u8 footing;         /* 1 while the hero stands on the ground or a platform */
} GameStatus;

_Static_assert(__builtin_offsetof(GameStatus, playFrames) == 0x10, "status words stay where the tests read them");

#define SCENE_BOOT 1
#define SCENE_TITLE 2
#define SCENE_INTRO 3
#define SCENE_LEVEL 4
#define SCENE_DEMO 5
#define SCENE_CLEAR 6
#define SCENE_ENDING 7
#define SCENE_PASSWORD 8

#define GUARDIAN_NONE 0      /* none in the level, or not woken yet */
#define GUARDIAN_FIGHTING 1
#define GUARDIAN_BEATEN 2

#define STATUS ((GameStatus *)0xFF0010)
