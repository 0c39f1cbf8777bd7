#include "game.h"
#include "levels.h"
#include "pad.h"
#include "scenes.h"
#include "sound.h"
#include "vdp.h"

int main(void) {
  vdpInit();
  padInit();
  soundInit();
  bootRun();
  for (;;) {
    u8 choice = titleRun();
    if (choice == TITLE_DEMO) {
      gameNew();
      levelRun(1);
      continue;
    }
    if (choice == TITLE_PASSWORD) {
      u8 index = passwordRun();
      if (index == LEVEL_COUNT) continue;
      gameNew();
      gameEnterLevel(index);
    } else if (choice != TITLE_CONTINUE || gameRestore(sceneIdleFrame) != RESTORED_GAME) {
      /* CONTINUE resumes where the save left off; without a save it starts afresh. */
      gameNew();
    }
    for (;;) {
      introRun();
      levelRun(0);
      ++game->levelsCleared;
      clearRun();
      /* Finishing a level saves, so that CONTINUE starts the next one (after the last, the
       * first again, with the fireflies gathered so far); after the last, before the ending,
       * so that a player who leaves during the credits keeps the finished game. */
      u8 last = game->level + 1 >= LEVEL_COUNT;
      gameEnterLevel(last ? 0 : game->level + 1);
      gameSave();
      if (last) {
        endingRun();
        break;
      }
    }
  }
}
