#include "assets.h"
#include "game.h"
#include "levels.h"
#include "pad.h"
#include "palette.h"
#include "scenes.h"
#include "sound.h"
#include "text.h"
#include "vdp.h"

#define TEXT_FLAGS (TILE_PRIORITY | TILE_PALETTE(3))

/* Shows what the caller drew for at least `minimum` frames and at most `maximum`, Start or A
 * ending it early once the minimum has passed. */
static void holdScreen(u16 minimum, u16 maximum) {
  sceneShow();
  paletteFadeIn(sceneIdleFrame);
  for (u16 frame = 0; frame < maximum; ++frame) {
    padUpdate();
    if (frame >= minimum && (padPressed & (PAD_START | PAD_A | PAD_C))) break;
    sceneIdleFrame();
  }
  paletteFadeOut(sceneIdleFrame);
}

static void textScreen(void) {
  sceneBegin();
  paletteLoad(0, palDusk, 4);
}

void introRun(void) {
  const LevelRecord *level = levelByIndex(game->level);
  char line[24] = "LEVEL 0";
  textScreen();
  line[6] = '1' + level->index;
  textCentre(VRAM_PLANE_A, 10, line, TEXT_FLAGS);
  textCentre(VRAM_PLANE_A, 13, level->name, TEXT_FLAGS);
  char password[] = "PASSWORD ....";
  for (u8 i = 0; i < 4; ++i) password[9 + i] = level->password >> (24 - i * 8);
  textCentre(VRAM_PLANE_A, 17, password, TEXT_FLAGS);
  holdScreen(30, 150);
}

void clearRun(void) {
  const LevelRecord *level = levelByIndex(game->level);
  char count[] = "FIREFLIES 00 OF 00";
  char total[] = "IN ALL 000";
  textScreen();
  textNumber(count + 10, FIREFLIES_ACT, 2);
  count[12] = ' ';
  textNumber(count + 16, level->fireflies, 2);
  textNumber(total + 7, FIREFLIES_GAME, 3);
  textCentre(VRAM_PLANE_A, 9, level->name, TEXT_FLAGS);
  textCentre(VRAM_PLANE_A, 11, "IS ALIGHT AGAIN", TEXT_FLAGS);
  textCentre(VRAM_PLANE_A, 15, count, TEXT_FLAGS);
  textCentre(VRAM_PLANE_A, 17, total, TEXT_FLAGS);
  holdScreen(60, 240);
}

void endingRun(void) {
  char total[] = "YOU GATHERED 000 FIREFLIES";
  textScreen();
  textNumber(total + 13, FIREFLIES_GAME, 3);
  total[16] = ' ';
  textCentre(VRAM_PLANE_A, 8, "EVERY LANTERN OF FARROWDELL", TEXT_FLAGS);
  textCentre(VRAM_PLANE_A, 10, "SHINES OVER THE VALLEY.", TEXT_FLAGS);
  textCentre(VRAM_PLANE_A, 14, total, TEXT_FLAGS);
  textCentre(VRAM_PLANE_A, 19, "THANK YOU FOR PLAYING", TEXT_FLAGS);
  soundMusic(SONG_TITLE);
  holdScreen(120, 1800);
  soundMusic(MUSIC_STOP);
}
