#pragma once

#include "host_contract.h"
#include "hw.h"

/* The game's state while playing, kept in the block that the host copies into the save slot
 * (GAME_STATE_ADDRESS, GAME_STATE_SIZE bytes), so that saving is only asking the host to copy it. */
typedef struct GameState {
  u32 magic;             /* SAVE_MAGIC once the block holds a game */
  u16 level;             /* index of the level being played */
  u16 checkpointX;       /* where the hero stood at the last lantern; 0: the level's start */
  u16 checkpointY;
  u16 litLanterns;       /* one bit per lantern, in the level's object order */
  u8 collected[16];      /* one bit per object of the level: fireflies taken */
  u16 levelsCleared;
} GameState;

_Static_assert(__builtin_offsetof(GameState, level) == GAME_STATE_LEVEL &&
               __builtin_offsetof(GameState, checkpointX) == GAME_STATE_CHECKPOINT_X &&
               __builtin_offsetof(GameState, checkpointY) == GAME_STATE_CHECKPOINT_Y &&
               __builtin_offsetof(GameState, litLanterns) == GAME_STATE_LANTERNS &&
               __builtin_offsetof(GameState, collected) == GAME_STATE_COLLECTED &&
               __builtin_offsetof(GameState, levelsCleared) == GAME_STATE_CLEARED &&
               sizeof(GameState) <= GAME_STATE_SIZE,
               "the game state stays where host_contract.h says the host copies it");

#define SAVE_MAGIC 0x46445356       /* 'FDSV' */
#define RESTORE_WAITING 0x57414954  /* 'WAIT': set before asking the host for the saved block */
#define SAVE_VERSION 1

/* Work-RAM locations that the host save interface reads and writes. */
#define HOST_LEVEL_RECORD (*(const struct LevelRecord *volatile *)LEVEL_RECORD_ADDRESS)
#define HOST_PASSWORD (*(volatile u32 *)PASSWORD_ADDRESS)
#define HOST_VERSION (*(volatile u16 *)SAVE_VERSION_ADDRESS)
#define HOST_STATE ((GameState *)GAME_STATE_ADDRESS)
#define FIREFLIES_ACT (*(volatile u16 *)FIREFLIES_ACT_ADDRESS)
#define FIREFLIES_GAME (*(volatile u16 *)FIREFLIES_GAME_ADDRESS)
#define LOAD_TRIGGER (*(volatile u8 *)LOAD_TRIGGER_ADDRESS)
#define SAVE_TRIGGER (*(volatile u16 *)SAVE_TRIGGER_ADDRESS)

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
