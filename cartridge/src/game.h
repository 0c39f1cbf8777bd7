#pragma once

#include "hw.h"

/* The game's state while playing, kept in the 896-byte block that the host copies into the save
 * slot (0xFF2A00-0xFF2D7F), so that saving is only asking the host to copy it. */
typedef struct GameState {
  u32 magic;             /* SAVE_MAGIC once the block holds a game */
  u16 level;             /* index of the level being played */
  u16 checkpointX;       /* where the hero stood at the last lantern; 0: the level's start */
  u16 checkpointY;
  u16 litLanterns;       /* one bit per lantern, in the level's object order */
  u8 collected[16];      /* one bit per object of the level: fireflies taken */
  u16 levelsCleared;
} GameState;

#define SAVE_MAGIC 0x46445356       /* 'FDSV' */
#define RESTORE_WAITING 0x57414954  /* 'WAIT': set before asking the host for the saved block */
#define SAVE_VERSION 1

/* Work-RAM locations that the host save interface reads and writes. */
#define HOST_LEVEL_RECORD (*(const struct LevelRecord *volatile *)0xFF0FCA)
#define HOST_PASSWORD (*(volatile u32 *)0xFF29F4)
#define HOST_VERSION (*(volatile u16 *)0xFF29FC)
#define HOST_STATE ((GameState *)0xFF2A00)
#define FIREFLIES_ACT (*(volatile u16 *)0xFF2E08)
#define FIREFLIES_GAME (*(volatile u16 *)0xFF2E0C)
#define LOAD_TRIGGER (*(volatile u8 *)0xFF2E58)
#define SAVE_TRIGGER (*(volatile u16 *)0xFF2E5A)

#define game HOST_STATE

/* Starts a new game at the first level. */
void gameNew(void);
/* Enters level `index` from its start, keeping the game's firefly total. */
void gameEnterLevel(u16 index);
/* Asks the host to save the block and the counters. */
void gameSave(void);

#define RESTORED_GAME 0   /* a saved game is back in the block */
#define RESTORED_EMPTY 1  /* the host had no save: its empty slot came back */
#define RESTORED_NOTHING 2   /* no answer from the host */
/* Asks the host for the saved game and waits up to two seconds of frames for it; `frame` runs
 * one frame. */
u8 gameRestore(void (*frame)(void));
