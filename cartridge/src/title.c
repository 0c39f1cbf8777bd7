/*
 * Builds the title scene once, then loops until the player confirms a choice or stays idle long
 * enough for the demo. Each pass reads the pad, moves `choice` among three entries and publishes
 * it in the status block. titleFrame then draws the cursor and drifting fireflies from `choice`
 * and `tick`, waits for the blank and pulses the glow colours.
 */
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

#define FIREFLY_COUNT 12
#define MENU_X 16
#define MENU_Y 17
#define DEMO_AFTER 900   /* frames without a button before the demo starts */

static const char logoText[] = "FARROWDELL";
static u8 choice;
static u16 tick;

/* Letters outside the switch, here only L, use LOGO_L. */
static u16 letterTiles(char c) {
  switch (c) {
    case 'F': return LOGO_F;
    case 'A': return LOGO_A;
    case 'R': return LOGO_R;
    case 'O': return LOGO_O;
    case 'W': return LOGO_W;
    case 'D': return LOGO_D;
    case 'E': return LOGO_E;
    default: return LOGO_L;
  }
}

static void drawLogo(void) {
  /* Letters are two cells wide: ten take 20 of 40 columns, so the logo starts at column 10. */
  const u16 left = (SCREEN_WIDTH / 8 - (sizeof(logoText) - 1) * 2) / 2;
  for (u8 i = 0; logoText[i]; ++i) {
    u16 first = TILE_LOGO + letterTiles(logoText[i]);
    for (u8 row = 0; row < 3; ++row)
      for (u8 col = 0; col < 2; ++col)
        vdpSetName(VRAM_PLANE_A, left + i * 2 + col, 5 + row, TILE_PRIORITY | TILE_PALETTE(1) | (first + row * 2 + col));
  }
}

static void titleFrame(void) {
  spritesBegin();
  const u16 flags = TILE_PRIORITY | TILE_PALETTE(3);
  /* The cursor sits two cells left of the chosen entry and bobs up to two pixels either way. */
  spriteAdd(MENU_X * 8 - 16, (MENU_Y + choice * 2) * 8 + (sine(tick * 2) >> 5), SPRITE_SIZE(1, 1),
            flags | (TILE_SPRITES + ACTORS_FIREFLY0 + (tick >> 2 & 1)));
  /* Fireflies drifting over the valley, each on its own slow loop. */
  for (u8 i = 0; i < FIREFLY_COUNT; ++i) {
    /* Each firefly's phase is offset by 23 steps from the one before it. */
    u8 phase = tick / 2 + i * 23;
    s16 x = 16 + i * 26 + (sine(phase) >> 2);
    s16 y = 96 + (i & 3) * 20 + (sine(phase * 3 / 2 + i * 11) >> 1);
    spriteAdd(x, y, SPRITE_SIZE(1, 1), TILE_PALETTE(3) | (TILE_SPRITES + ACTORS_FIREFLY0 + ((tick + i) >> 3 & 1)));
  }
  spritesEnd();
  soundUpdate();
  frameReadyWait();
  ++tick;
  /* The glow of the fireflies pulses through the same colours as in the levels. */
  u8 phase = (tick >> 3) % 3;
  for (u8 i = 0; i < 3; ++i) framePalette[48 + 2 + i] = paletteBase[48 + 2 + (i + phase) % 3];
  framePaletteDirty = 1;
}

u8 titleRun(void) {
  sceneBegin();
  STATUS->scene = SCENE_TITLE;
  sceneBackground(LOOK_DUSK);
  vdpDmaVram(TILE_LOGO * 32, logoTiles, LOGO_TILES * 16);
  paletteLoad(1, palTitle, 1);
  drawLogo();
  const u16 text = TILE_PRIORITY | TILE_PALETTE(3);
  textDraw(VRAM_PLANE_A, MENU_X, MENU_Y, "NEW GAME", text);
  textDraw(VRAM_PLANE_A, MENU_X, MENU_Y + 2, "CONTINUE", text);
  textDraw(VRAM_PLANE_A, MENU_X, MENU_Y + 4, "PASSWORD", text);
  textCentre(VRAM_PLANE_A, 10, "THE LANTERNS OF THE VALLEY", text);
  textCentre(VRAM_PLANE_A, 26, "1993 THE FARROWDELL TEAM", text);
  sceneScroll(0, 0, 0);
  sceneShow();
  choice = TITLE_NEW_GAME;
  tick = 0;
  soundMusic(SONG_TITLE);
  paletteFadeIn(titleFrame);
  for (u16 idle = 0;; ++idle) {
    padUpdate();
    /* Any press restarts the idle count. */
    if (padPressed) idle = 0;
    if (padPressed & (PAD_UP | PAD_DOWN)) {
      /* Up adds two, which steps back modulo three: from NEW GAME it wraps to PASSWORD. */
      choice = (choice + (padPressed & PAD_UP ? TITLE_CHOICES - 1 : 1)) % TITLE_CHOICES;
      soundEffect(SFX_CURSOR);
    }
    STATUS->menu = choice;
    if (padPressed & (PAD_START | PAD_A | PAD_C)) break;
    /* TITLE_DEMO equals TITLE_CHOICES, so it is never a menu entry. */
    if (idle == DEMO_AFTER) {
      choice = TITLE_DEMO;
      break;
    }
    sceneScroll(0, tick, 0);
    titleFrame();
  }
  if (choice != TITLE_DEMO) soundEffect(SFX_FIREFLY);
  soundMusic(MUSIC_STOP);
  paletteFadeOut(titleFrame);
  return choice;
}
