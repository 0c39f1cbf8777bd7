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

/* After the last great lantern: the valley at night, every lantern lit, fireflies rising round
 * the hero. Two messages, the count of fireflies gathered, then the credits roll up the screen
 * and THE END stays until a button (or a minute) takes the game back to the title. */

#define TEXT (TILE_PRIORITY | TILE_PALETTE(3))
#define MESSAGE_FRAMES 300
#define RISING 14
#define LINE_HEIGHT 16            /* pixels from one credit line to the next */
#define SCROLL_EVERY 2            /* frames per pixel of the roll */
#define END_FRAMES 3600

typedef struct Credit {
  const char *text;
  u16 sprite;      /* the picture beside the line */
  u8 size;
  u8 halves;       /* 0: no picture; 2: the picture is a left half, drawn again mirrored */
} Credit;

static const Credit credits[] = {
    {"FARROWDELL", 0, 0, 0},
    {"THE LANTERNS OF THE VALLEY", 0, 0, 0},
    {"", 0, 0, 0},
    {"STARRING", 0, 0, 0},
    {"", 0, 0, 0},
    {"OUR HERO", ACTORS_HERO_IDLE0, SPRITE_SIZE(3, 3), 1},
    {"", 0, 0, 0},
    {"BARK BEETLE", ACTORS_BEETLE0, SPRITE_SIZE(2, 2), 1},
    {"DUSK MOTH", ACTORS_MOTH0, SPRITE_SIZE(2, 2), 1},
    {"THISTLEHOG", ACTORS_HOG0, SPRITE_SIZE(2, 2), 1},
    {"MARSH TOAD", ACTORS_TOAD_SIT, SPRITE_SIZE(2, 2), 1},
    {"THE GLOAMWING", ACTORS_GLOAMWING0, SPRITE_SIZE(3, 4), 2},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"A GAME BY", 0, 0, 0},
    {"THE FARROWDELL TEAM", 0, 0, 0},
    {"", 0, 0, 0},
    {"PROGRAM  PICTURES", 0, 0, 0},
    {"MUSIC  SOUND  LEVELS", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"THANK YOU FOR PLAYING", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"THE END", 0, 0, 0},
};

#define CREDIT_COUNT ARRAY_SIZE(credits)
/* The roll stops with THE END in the middle of the screen. */
#define ROLL_END ((CREDIT_COUNT - 1) * LINE_HEIGHT + SCREEN_HEIGHT - SCREEN_HEIGHT / 2)

static u16 tick;
static u16 scroll;        /* plane A's vertical scroll during the roll */
static u8 rolling;
static u16 linesWritten;
static u16 rowBuffers[2][PLANE_WIDTH];
static u8 rowSlot;

/* While the credits roll, the hero and the great lantern stand right of the widest line, where
 * no line passes behind them; they move there while the screen is black. */
#define HERO_X 144
#define ROLLING_HERO_X 264

static void drawRising(void) {
  /* The hero beside the great lantern, fireflies rising from the grass. */
  s16 heroX = rolling ? ROLLING_HERO_X : HERO_X;
  spriteAdd(heroX, 170, SPRITE_SIZE(3, 3),
            TILE_PALETTE(2) | (TILE_SPRITES + ((tick & 0x7F) < 6 ? ACTORS_HERO_IDLE1 : ACTORS_HERO_IDLE0)));
  spriteAdd(heroX + 28, 162, SPRITE_SIZE(3, 4), TILE_PALETTE(3) | (TILE_SPRITES + ACTORS_EXIT_ON));
  for (u8 i = 0; i < RISING; ++i) {
    u16 age = (tick + i * 37) % 240;
    s16 x = 20 + i * 21 + (sine(tick + i * 9) >> 3);
    s16 y = 224 - age;
    spriteAdd(x, y, SPRITE_SIZE(1, 1), TILE_PALETTE(3) | (TILE_SPRITES + ACTORS_FIREFLY0 + ((tick + i) >> 3 & 1)));
  }
}

static void drawCastPictures(void) {
  for (u8 i = 0; i < CREDIT_COUNT; ++i) {
    if (!credits[i].halves) continue;
    s16 y = SCREEN_HEIGHT + i * LINE_HEIGHT - scroll;
    u8 tall = credits[i].size & 3;
    u16 attr = TILE_PRIORITY | TILE_PALETTE(2) | (TILE_SPRITES + credits[i].sprite);
    spriteAdd(56, y - tall * 8, credits[i].size, attr);
    if (credits[i].halves == 2) spriteAdd(80, y - tall * 8, credits[i].size, attr | TILE_HFLIP);
  }
}

static void endingFrame(void) {
  spritesBegin();
  if (rolling) drawCastPictures();
  drawRising();
  spritesEnd();
  sceneScroll(0, tick >> 1, 0);
  frameVScrollA = rolling ? scroll : 0;
  soundUpdate();
  frameReadyWait();
  ++tick;
}

/* A credit line comes into plane A's row a little before it scrolls into view; after the last,
 * empty lines clear the rows that the plane brings round again. */
static void writeNextLine(void) {
  u16 *row = rowBuffers[rowSlot];
  rowSlot ^= 1;
  for (u8 x = 0; x < PLANE_WIDTH; ++x) row[x] = 0;
  const char *text = linesWritten < CREDIT_COUNT ? credits[linesWritten].text : "";
  u16 left = (SCREEN_WIDTH / 8 - textLength(text)) / 2;
  for (u8 i = 0; text[i]; ++i) row[left + i] = TEXT | (u8)text[i];
  u16 planeRow = ((SCREEN_HEIGHT + linesWritten * LINE_HEIGHT) / 8) & (PLANE_HEIGHT - 1);
  vdpQueueVram(VRAM_PLANE_A + planeRow * PLANE_WIDTH * 2, row, PLANE_WIDTH, 2);
  ++linesWritten;
}

/* Plane A shows a screen of text, faded in over the valley. */
static void message(const char *first, const char *second, const char *third) {
  paletteFadeOut(endingFrame);
  sceneBlankBegin();
  vdpFillVram(VRAM_PLANE_A, 0x2000, 0);
  textCentre(VRAM_PLANE_A, 7, first, TEXT);
  textCentre(VRAM_PLANE_A, 9, second, TEXT);
  textCentre(VRAM_PLANE_A, 12, third, TEXT);
  sceneShow();
  paletteFadeIn(endingFrame);
  for (u16 shown = 0; shown < MESSAGE_FRAMES; ++shown) endingFrame();
}

void endingRun(void) {
  sceneBegin();
  STATUS->scene = SCENE_ENDING;
  sceneBackground(LOOK_NIGHT);
  sceneShow();
  tick = scroll = 0;
  rolling = linesWritten = rowSlot = 0;
  soundMusic(SONG_ENDING);

  u16 inValley = 0;
  for (u8 i = 0; i < LEVEL_COUNT; ++i) inValley += levelTable[i]->fireflies;
  char gathered[32], of[32];
  textAppend(textNumber(textAppend(gathered, "YOU GATHERED "), FIREFLIES_GAME, 3), " FIREFLIES");
  textAppend(textNumber(textAppend(of, "OF THE "), inValley, 3), " IN THE VALLEY");
  message("EVERY LANTERN OF FARROWDELL", "SHINES OVER THE VALLEY", "");
  message(gathered, of, "");

  paletteFadeOut(endingFrame);
  sceneBlankBegin();
  vdpFillVram(VRAM_PLANE_A, 0x2000, 0);
  sceneShow();
  rolling = 1;
  paletteFadeIn(endingFrame);
  for (u16 shown = 0; shown < END_FRAMES; ++shown) {
    padUpdate();
    if (scroll >= ROLL_END && (padPressed & (PAD_START | PAD_A | PAD_C))) break;
    if (scroll < ROLL_END && (tick % SCROLL_EVERY) == 0) ++scroll;
    if (linesWritten * LINE_HEIGHT < scroll + LINE_HEIGHT) writeNextLine();
    endingFrame();
  }
  soundMusic(MUSIC_STOP);
  paletteFadeOut(endingFrame);
}
