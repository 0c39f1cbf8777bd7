#include "assets.h"
#include "levels.h"
#include "looks.h"
#include "palette.h"
#include "scenes.h"
#include "sound.h"
#include "sprites.h"
#include "text.h"
#include "vdp.h"

void sceneBegin(void) {
  interruptsOff();
  vdpDisplay(0);
  vdpSetHintBands(0, 0, 0);
  vdpClearQueue();
  vdpFillVram(0, 0xC000, 0);
  vdpFillVram(VRAM_PLANE_A, 0x2000, 0);
  vdpFillVram(VRAM_PLANE_B, 0x2000, 0);
  vdpDmaVram(TILE_FONT * 32, fontTiles, FONT_TILES * 16);
  vdpDmaVram(TILE_SPRITES * 32, actorTiles, ACTORS_TILES * 16);
  for (u8 i = 0; i < 64; ++i) paletteBase[i] = 0;
  paletteApply(0);
  for (u16 y = 0; y < SCREEN_HEIGHT; ++y) frameScroll[y][0] = frameScroll[y][1] = 0;
  frameVScrollA = frameVScrollB = 0;
  spritesBegin();
  spritesEnd();
}

/* The display's register write comes last: it leaves the VDP without a write address, so that a
 * horizontal interrupt held back by the mask writes nothing (crt0.S). */
void sceneShow(void) {
  vdpDisplay(1);
  interruptsOn();
}

/* Work on the planes of a scene already shown, once its palette has faded to black: with the
 * display off, a real VDP gives the 68000 all of its access slots, and nothing of the work shows
 * (the backdrop is as black as the picture was). sceneShow ends it. */
void sceneBlankBegin(void) {
  interruptsOff();
  vdpDisplay(0);
}

void sceneIdleFrame(void) {
  spritesBegin();
  spritesEnd();
  soundUpdate();
  frameReadyWait();
}

void sceneBackground(u8 which) {
  const Look *look = &looks[which];
  vdpDmaVram(FOREST_BACK_TILE_BASE * 32, look->backTiles, look->backTileCount * 16);
  vdpDmaVram(VRAM_PLANE_B, look->backPlane, PLANE_WIDTH * PLANE_HEIGHT);
  paletteLoad(0, look->palette, 4);
  paletteSetSky(look->sky + 1, look->sky[0]);
  vdpSetHintBands(0, frameSkyBands, 8);
}

/* Plane B bands by plane row (in pixels): the sky barely moves, far hills slowly, the near
 * wood faster, the undergrowth at half the foreground's speed. */
static const struct {
  u16 untilRow;
  u8 shift;
} parallaxBands[] = {{96, 5}, {144, 3}, {192, 2}, {256, 1}};

void sceneScroll(s16 foregroundX, s16 backgroundX, s16 cameraY) {
  frameVScrollA = cameraY;
  frameVScrollB = cameraY >> 2;
  u16 a = -foregroundX & 0x3FF;
  u32 *line = (u32 *)frameScroll;
  u32 *end = line + SCREEN_HEIGHT;
  for (u8 band = 0; band < ARRAY_SIZE(parallaxBands) && line < end; ++band) {
    s16 untilLine = parallaxBands[band].untilRow - frameVScrollB;
    if (untilLine > SCREEN_HEIGHT) untilLine = SCREEN_HEIGHT;
    u32 value = (u32)a << 16 | (-(backgroundX >> parallaxBands[band].shift) & 0x3FF);
    u32 *stop = (u32 *)frameScroll + (untilLine < 0 ? 0 : untilLine);
    while (line < stop) *line++ = value;
  }
  while (line < end) *line++ = (u32)a << 16;
}
