#include "assets.h"
#include "enemies.h"
#include "game.h"
#include "guardian.h"
#include "hero.h"
#include "levels.h"
#include "objects.h"
#include "pad.h"
#include "palette.h"
#include "platforms.h"
#include "play.h"
#include "scenes.h"
#include "sound.h"
#include "sprites.h"
#include "status.h"
#include "text.h"
#include "vdp.h"
#include "world.h"

#define DEMO_FRAMES 1800
#define OUTRO_FRAMES 170   /* the fanfare plays out */
#define PIT_DEPTH 48       /* pixels below the map where a fall ends */

u16 playTick;
u8 playDemo;

static u8 paused;
static u8 levelDone;
/* The last heart is gone: back to the lantern once the knock-back is over. */
static u8 fainted;

void playHurt(s16 fromX) {
  if (hero.invulnerable || levelDone) return;
  ++STATUS->hurts;
  if (heroHurt(fromX)) fainted = 1;
}

void playStomped(void) {
  ++STATUS->stomps;
  soundEffect(SFX_STOMP);
}

/* ---- Drawing --------------------------------------------------------------------------------- */

static void drawHud(void) {
  char digits[4];
  const u16 text = TILE_PRIORITY | TILE_PALETTE(3);
  for (u8 i = 0; i < HERO_HEARTS; ++i)
    spriteAdd(12 + i * 12, 10, SPRITE_SIZE(1, 1),
              TILE_PRIORITY | TILE_PALETTE(2) | (TILE_SPRITES + (i < hero.hearts ? ACTORS_HEART : ACTORS_HEART_EMPTY)));
  spriteAdd(56, 10, SPRITE_SIZE(1, 1), text | (TILE_SPRITES + ACTORS_FIREFLY0 + (playTick >> 3 & 1)));
  textNumber(digits, FIREFLIES_ACT, 2);
  textSprites(68, 10, digits, text);
  textSprites(84, 10, "/", text);
  textNumber(digits, level->fireflies, 2);
  textSprites(92, 10, digits, text);
  textSprites(248, 10, "ALL", text);
  textNumber(digits, FIREFLIES_GAME, 3);
  textSprites(280, 10, digits, text);
}

/* Fireflies and lit lanterns glow by turning three colours of palette line 3 round. */
static void cyclePalette(void) {
  static const u8 glow[6] = {0, 1, 2, 2, 1, 0};
  u8 phase = glow[(playTick >> 3) % 6];
  for (u8 i = 0; i < 3; ++i) {
    framePalette[48 + 2 + i] = paletteBase[48 + 2 + (i + phase) % 3];
    framePalette[48 + 5 + i] = paletteBase[48 + 5 + (i + (playTick >> 2)) % 3];
  }
  framePaletteDirty = 1;
}

static void levelFrame(void) {
  u8 tick = playTick;
  spritesBegin();
  if (paused) textSprites(136, 104, "PAUSED", TILE_PRIORITY | TILE_PALETTE(3));
  drawHud();
  heroDraw(tick);
  guardianDraw(tick);
  enemiesDraw(tick);
  objectsDraw(tick);
  platformsDraw();
  spritesEnd();
  sceneScroll(cameraX, cameraX, cameraY);
  STATUS->cameraX = cameraX;
  STATUS->cameraY = cameraY;
  STATUS->heroX = heroX();
  STATUS->heroY = heroY();
  STATUS->hearts = hero.hearts;
  STATUS->invulnerable = hero.invulnerable;
  STATUS->footing = hero.onGround;
  STATUS->playFrames = playTick;
  soundUpdate();
  frameReadyWait();
}

/* ---- The hero's start, and returns to the last lantern ---------------------------------------- */

static void placeHero(void) {
  heroPlace(game->checkpointX ? game->checkpointX : level->startX,
            game->checkpointX ? game->checkpointY : level->startY);
  hero.hearts = HERO_HEARTS;
  fainted = 0;
  cameraFree();
  cameraFollow(heroX(), heroY(), 1);
}

static void levelLoad(void) {
  sceneBegin();
  worldLoad(game->level);
  sceneBackground(level->look);
  objectsLoad();
  levelDone = 0;
  hero.facingLeft = 0;
  placeHero();
  worldDraw();
  sceneScroll(cameraX, cameraX, cameraY);
}

/* Back at the last lit lantern (or the level's start), the creatures where they began. A fall
 * costs a heart like a blow; a hero with none left comes back with all three. */
static void returnToLantern(void) {
  u8 hearts = hero.hearts ? hero.hearts : HERO_HEARTS;
  paletteFadeOut(levelFrame);
  sceneBlankBegin();
  objectsLoad();
  placeHero();
  hero.hearts = hearts;
  worldDraw();
  sceneShow();
  ++STATUS->returns;
  paletteFadeIn(levelFrame);
}

static void fellIntoPit(void) {
  ++STATUS->hurts;
  if (hero.hearts) --hero.hearts;
  soundEffect(SFX_HURT);
  returnToLantern();
}

/* ---- Pause ----------------------------------------------------------------------------------- */

static void pauseRun(void) {
  soundMusic(MUSIC_PAUSE);
  paused = 1;
  /* Everything but the text line dims to half while paused. */
  paletteApply(4);
  for (u8 i = 48; i < 64; ++i) framePalette[i] = paletteBase[i];
  do {
    padUpdate();
    levelFrame();
  } while (!(padPressed & PAD_START));
  paused = 0;
  paletteApply(8);
  soundMusic(MUSIC_RESUME);
}

/* ---- The attract demo ------------------------------------------------------------------------ */

/* The demo walks right and jumps where a player would: at a wall, at the edge of a gap, and at an
 * enemy ahead, steering onto its back on the way down. A real button press ends it. */
static u16 demoFrames;
static u8 demoHeld, demoJumpFrames;

static u8 demoSteer(void) {
  s16 dx = 0, above = 0;
  u8 enemy = enemyNear(128, &dx, &above) && above > -24 && above < 24;
  s16 x = heroX(), y = heroY();
  if (hero.onGround && !demoJumpFrames) {
    u8 wall = collisionAt(x + HERO_HALF_WIDTH + 6, y - 8) == BLOCK_SOLID;
    u8 gap = collisionAt(x + 12, y) == BLOCK_AIR && collisionAt(x + 12, y + 16) == BLOCK_AIR;
    if (wall || gap || (enemy && dx > 88 && dx < 120)) demoJumpFrames = 24;
  }
  /* On the way down, onto its back. */
  if (!hero.onGround && hero.vy > 0 && enemy && dx > -48 && dx < 48) return dx > 2 ? PAD_RIGHT : dx < -2 ? PAD_LEFT : 0;
  return PAD_RIGHT;
}

static void demoInput(void) {
  if (padPressed) demoFrames = DEMO_FRAMES;
  u8 held = demoSteer();
  if (demoJumpFrames) {
    --demoJumpFrames;
    held |= PAD_A;
  }
  padPressed = held & ~demoHeld;
  padHeld = demoHeld = held;
}

/* ---- The level ------------------------------------------------------------------------------- */

u8 levelRun(u8 demo) {
  playDemo = demo;
  playTick = 0;
  demoFrames = 0;
  demoHeld = 0;
  demoJumpFrames = 0;
  STATUS->stomps = STATUS->hurts = STATUS->returns = STATUS->guardianHits = STATUS->cleared = 0;
  levelLoad();
  STATUS->scene = demo ? SCENE_DEMO : SCENE_LEVEL;
  STATUS->level = game->level;
  sceneShow();
  soundMusic(level->song);
  paletteFadeIn(levelFrame);
  u8 outro = 0;
  for (;;) {
    padUpdate();
    if (demo) {
      demoInput();
      if (++demoFrames >= DEMO_FRAMES) break;
    }
    if ((padPressed & PAD_START) && !levelDone && !demo) pauseRun();
    platformsUpdate(playTick);
    heroUpdate(levelDone ? 0 : padHeld, levelDone ? 0 : padPressed);
    guardianUpdate();
    enemiesUpdate();
    if (objectsUpdate()) {
      levelDone = STATUS->cleared = 1;
      soundMusic(SONG_CLEAR);
    }
    cameraFollow(heroX(), heroY(), 0);
    worldStream();
    if (heroY() > LEVEL_HEIGHT * BLOCK_SIZE + PIT_DEPTH) {
      fellIntoPit();
    } else if (fainted && !hero.hurtTimer) {
      returnToLantern();
    }
    cyclePalette();
    ++playTick;
    levelFrame();
    if (levelDone && ++outro == OUTRO_FRAMES) break;
  }
  soundMusic(MUSIC_STOP);
  paletteFadeOut(levelFrame);
  return demo && !levelDone ? LEVEL_DEMO_OVER : LEVEL_CLEARED;
}
