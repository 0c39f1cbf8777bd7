#include "assets.h"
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

/* The four letters sit in a row of boxes; the pad's Up and Down turn the chosen one through the
 * alphabet (held, they keep turning), Left and Right or A and C move between them, Start tries
 * the word and B goes back to the title. */

#define SLOTS 4
#define SLOT_X 136           /* screen x of the first letter */
#define SLOT_STEP 16
#define SLOT_Y 96
#define REPEAT_DELAY 16      /* frames a held Up or Down waits before it repeats */
#define REPEAT_STEP 4
#define REFUSED_FRAMES 120
#define ACCEPTED_FRAMES 100

static char letters[SLOTS];
static u8 slot;
static u16 tick;
static u8 messageFrames;
static char message[24], second[24];   /* two lines: a line of sprites holds 20 letters */

static void passwordFrame(void) {
  const u16 text = TILE_PRIORITY | TILE_PALETTE(3);
  spritesBegin();
  for (u8 i = 0; i < SLOTS; ++i) spriteAdd(SLOT_X + i * SLOT_STEP, SLOT_Y, SPRITE_SIZE(1, 1), text | (u8)letters[i]);
  s16 bob = sine(tick * 3) >> 5;
  spriteAdd(SLOT_X + slot * SLOT_STEP, SLOT_Y - 12 - bob, SPRITE_SIZE(1, 1), text | (TILE_SPRITES + ACTORS_ARROW_UP));
  spriteAdd(SLOT_X + slot * SLOT_STEP, SLOT_Y + 12 + bob, SPRITE_SIZE(1, 1), text | (TILE_SPRITES + ACTORS_ARROW_DOWN));
  if (messageFrames) {
    textSprites((SCREEN_WIDTH - textLength(message) * 8) / 2, 128, message, text);
    textSprites((SCREEN_WIDTH - textLength(second) * 8) / 2, 140, second, text);
  }
  spritesEnd();
  soundUpdate();
  frameReadyWait();
  ++tick;
}

/* A line under each letter. */
static void drawSlots(void) {
  for (u8 i = 0; i < SLOTS; ++i)
    textDraw(VRAM_PLANE_A, (SLOT_X + i * SLOT_STEP) / 8, SLOT_Y / 8 + 1, "_", TILE_PALETTE(3));
}

/* The letter turns one step on a press, and on from there while the button stays held. */
static s8 letterStep(void) {
  static u8 heldFor;
  u8 turning = padHeld & (PAD_UP | PAD_DOWN);
  heldFor = turning ? heldFor + 1 : 0;
  if (!turning || (heldFor != 1 && (heldFor < REPEAT_DELAY || (heldFor - REPEAT_DELAY) % REPEAT_STEP))) return 0;
  return turning & PAD_UP ? 1 : -1;
}

u8 passwordRun(void) {
  sceneBegin();
  STATUS->scene = SCENE_PASSWORD;
  sceneBackground(LOOK_NIGHT);
  const u16 text = TILE_PRIORITY | TILE_PALETTE(3);
  textCentre(VRAM_PLANE_A, 6, "ENTER A PASSWORD", text);
  drawSlots();
  textCentre(VRAM_PLANE_A, 20, "UP AND DOWN CHOOSE A LETTER", text);
  textCentre(VRAM_PLANE_A, 22, "START TRIES THE WORD", text);
  textCentre(VRAM_PLANE_A, 24, "B GOES BACK", text);
  sceneScroll(0, 0, 0);
  sceneShow();
  for (u8 i = 0; i < SLOTS; ++i) letters[i] = 'A';
  slot = 0;
  tick = 0;
  messageFrames = 0;
  soundMusic(SONG_TITLE);
  paletteFadeIn(passwordFrame);
  u8 chosen = LEVEL_COUNT;
  for (;;) {
    padUpdate();
    STATUS->menu = slot;
    if (messageFrames) --messageFrames;
    s8 step = letterStep();
    if (step) {
      letters[slot] = 'A' + (letters[slot] - 'A' + 26 + step) % 26;
      soundEffect(SFX_CURSOR);
    }
    if ((padPressed & (PAD_RIGHT | PAD_A | PAD_C)) && slot < SLOTS - 1) {
      ++slot;
      soundEffect(SFX_CURSOR);
    }
    if ((padPressed & PAD_LEFT) && slot > 0) {
      --slot;
      soundEffect(SFX_CURSOR);
    }
    if (padPressed & PAD_B) break;
    if (padPressed & PAD_START) {
      chosen = levelForPassword(PASSWORD(letters[0], letters[1], letters[2], letters[3]));
      if (chosen < LEVEL_COUNT) break;
      ++STATUS->refusals;
      soundEffect(SFX_REFUSE);
      textAppend(message, "THAT IS NOT");
      textAppend(second, "A PASSWORD");
      messageFrames = REFUSED_FRAMES;
    }
    passwordFrame();
  }
  if (chosen < LEVEL_COUNT) {
    const LevelRecord *level = levelByIndex(chosen);
    soundMusic(MUSIC_STOP);
    soundEffect(SFX_ACCEPT);
    textNumber(textAppend(message, "LEVEL "), chosen + 1, 1);
    textAppend(second, level->name);
    for (messageFrames = ACCEPTED_FRAMES; messageFrames; --messageFrames) passwordFrame();
  }
  soundMusic(MUSIC_STOP);
  paletteFadeOut(passwordFrame);
  return chosen;
}
