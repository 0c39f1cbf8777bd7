#pragma once

#include "host_contract.h"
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

_Static_assert(__builtin_offsetof(GameStatus, level) == STATUS_LEVEL &&
               __builtin_offsetof(GameStatus, cameraX) == STATUS_CAMERA_X &&
               __builtin_offsetof(GameStatus, cameraY) == STATUS_CAMERA_Y &&
               __builtin_offsetof(GameStatus, heroX) == STATUS_HERO_X &&
               __builtin_offsetof(GameStatus, heroY) == STATUS_HERO_Y &&
               __builtin_offsetof(GameStatus, hearts) == STATUS_HEARTS &&
               __builtin_offsetof(GameStatus, invulnerable) == STATUS_INVULNERABLE &&
               __builtin_offsetof(GameStatus, stomps) == STATUS_STOMPS &&
               __builtin_offsetof(GameStatus, hurts) == STATUS_HURTS &&
               __builtin_offsetof(GameStatus, returns) == STATUS_RETURNS &&
               __builtin_offsetof(GameStatus, guardianHits) == STATUS_GUARDIAN_HITS &&
               __builtin_offsetof(GameStatus, playFrames) == STATUS_PLAY_FRAMES &&
               __builtin_offsetof(GameStatus, refusals) == STATUS_REFUSALS &&
               __builtin_offsetof(GameStatus, menu) == STATUS_MENU &&
               __builtin_offsetof(GameStatus, cleared) == STATUS_CLEARED &&
               __builtin_offsetof(GameStatus, guardian) == STATUS_GUARDIAN &&
               __builtin_offsetof(GameStatus, footing) == STATUS_FOOTING,
               "status fields stay where host_contract.h says the host reads them");

/* SCENE_ and GUARDIAN_ values: host_contract.h */

#define STATUS ((GameStatus *)STATUS_ADDRESS)
