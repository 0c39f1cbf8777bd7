/*
 * Keeps the game's state in the work-RAM block that the host copies, and talks to the host only
 * through fixed addresses. Entering a level clears the block's per-level fields and publishes the
 * level record, password and save version. Saving publishes them again and bumps a trigger.
 * Restoring marks the block as waiting, bumps the load trigger and runs frames until the host
 * overwrites the marker.
 */
#include "game.h"

#include "levels.h"

void gameEnterLevel(u16 index) {
  const LevelRecord *level = levelByIndex(index);
  game->magic = SAVE_MAGIC;
  game->level = level->index;
  game->checkpointX = 0;
  game->checkpointY = 0;
  game->litLanterns = 0;
  for (u8 i = 0; i < sizeof(game->collected); ++i) game->collected[i] = 0;
  FIREFLIES_ACT = 0;
  HOST_LEVEL_RECORD = level;
  HOST_PASSWORD = level->password;
  HOST_VERSION = SAVE_VERSION;
}

void gameNew(void) {
  game->levelsCleared = 0;
  FIREFLIES_GAME = 0;
  gameEnterLevel(0);
}

void gameSave(void) {
  const LevelRecord *level = levelByIndex(game->level);
  HOST_LEVEL_RECORD = level;
  HOST_PASSWORD = level->password;
  HOST_VERSION = SAVE_VERSION;
  SAVE_TRIGGER = SAVE_TRIGGER + 1;
}

u8 gameRestore(void (*frame)(void)) {
  volatile u32 *magic = &game->magic;
  *magic = RESTORE_WAITING;
  LOAD_TRIGGER = LOAD_TRIGGER + 1;
  for (u8 wait = 0; wait < 120 && *magic == RESTORE_WAITING; ++wait) frame();
  if (*magic == RESTORE_WAITING) return RESTORED_NOTHING;
  if (*magic != SAVE_MAGIC) return RESTORED_EMPTY;
  /* The host rebuilt the record address from the saved level index; trust only a record of
   * ours. */
  const struct LevelRecord *record = HOST_LEVEL_RECORD;
  game->level = 0;
  /* A record matching no table entry leaves level 0. */
  for (u16 i = 0; i < LEVEL_COUNT; ++i)
    if (levelTable[i] == record) game->level = i;
  return RESTORED_GAME;
}
