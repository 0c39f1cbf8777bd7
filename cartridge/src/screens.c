#include "assets.h"
#include "game.h"
#include "levels.h"
#include "pad.h"
#include "palette.h"
#include "scenes.h"
#include "sine.h"
#include "sound.h"
#include "sprites.h"
#include "status.h"
#include "text.h"
#include "vdp.h"

#define TEXT_FLAGS (TILE_PRIORITY | TILE_PALETTE(3))

/* Shows what the caller drew for at least `minimum` frames and at most `maximum`, Start or A
 * ending it early once the minimum has passed; `frame` draws and waits for each frame. */
static void holdScreen(u16 minimum, u16 maximum, void (*frame)(void)) {
  sceneShow();
  paletteFadeIn(frame);
  for (u16 shown = 0; shown < maximum; ++shown) {
    padUpdate();
    if (shown >= minimum && (padPressed & (PAD_START | PAD_A | PAD_C))) break;
    frame();
  }
  paletteFadeOut(frame);
}

/* A screen of text, over the background of the current level's look when `look` is set. */
static void textScreen(u8 scene, u8 look) {
  sceneBegin();
  STATUS->scene = scene;
  STATUS->level = game->level;
  if (look) {
    sceneBackground(levelByIndex(game->level)->look);
    sceneScroll(0, 0, 0);
  } else {
    paletteLoad(0, palDusk, 4);
  }
}

/* The hero blinking under the team's name, a firefly circling it. */
static u8 bootTick;

static void bootFrame(void) {
  spritesBegin();
  spriteAdd(156 + (sine(bootTick) >> 1), 92 + (sine(bootTick + 16) >> 2), SPRITE_SIZE(1, 1),
            TILE_PALETTE(3) | (TILE_SPRITES + ACTORS_FIREFLY0 + (bootTick >> 2 & 1)));
  spriteAdd(148, 96, SPRITE_SIZE(3, 3),
            TILE_PALETTE(2) | (TILE_SPRITES + ((bootTick & 0x7F) < 6 ? ACTORS_HERO_IDLE1 : ACTORS_HERO_IDLE0)));
  spritesEnd();
  soundUpdate();
  frameReadyWait();
  ++bootTick;
}

void bootRun(void) {
  textScreen(SCENE_BOOT, 0);
  textCentre(VRAM_PLANE_A, 17, "THE FARROWDELL TEAM", TEXT_FLAGS);
  textCentre(VRAM_PLANE_A, 19, "PRESENTS", TEXT_FLAGS);
  holdScreen(0, 120, bootFrame);
}

void introRun(void) {
  const LevelRecord *level = levelByIndex(game->level);
  char line[24];
  textScreen(SCENE_INTRO, 1);
  textNumber(textAppend(line, "LEVEL "), level->index + 1, 1);
  textCentre(VRAM_PLANE_A, 10, line, TEXT_FLAGS);
  textCentre(VRAM_PLANE_A, 13, level->name, TEXT_FLAGS);
  char *end = textAppend(line, "PASSWORD ");
  for (u8 i = 0; i < 4; ++i) *end++ = level->password >> (24 - i * 8);
  *end = 0;
  textCentre(VRAM_PLANE_A, 17, line, TEXT_FLAGS);
  holdScreen(30, 150, sceneIdleFrame);
}

void clearRun(void) {
  const LevelRecord *level = levelByIndex(game->level);
  char count[24], total[16];
  textScreen(SCENE_CLEAR, 1);
  textNumber(textAppend(textNumber(textAppend(count, "FIREFLIES "), FIREFLIES_ACT, 2), " OF "), level->fireflies, 2);
  textNumber(textAppend(total, "IN ALL "), FIREFLIES_GAME, 3);
  textCentre(VRAM_PLANE_A, 9, level->name, TEXT_FLAGS);
  textCentre(VRAM_PLANE_A, 11, "IS ALIGHT AGAIN", TEXT_FLAGS);
  textCentre(VRAM_PLANE_A, 15, count, TEXT_FLAGS);
  textCentre(VRAM_PLANE_A, 17, total, TEXT_FLAGS);
  holdScreen(60, 240, sceneIdleFrame);
}
