#include "palette.h"

#include "vdp.h"

u16 paletteBase[64];
u16 skyBase[28];
static u16 skyTopBase;
static u16 skyFrame[28];

void paletteLoad(u8 firstLine, const u16 *source, u8 lines) {
  for (u16 i = 0; i < lines * 16; ++i) paletteBase[firstLine * 16 + i] = source[i];
}

void paletteSetSky(const u16 *bands, u16 top) {
  for (u8 i = 0; i < ARRAY_SIZE(skyBase); ++i) skyBase[i] = bands[i];
  skyTopBase = top;
  frameSkyBands = skyFrame;
}

/* A colour level (0 to 7) at brightness 0 to 8 eighths, rounded down. A fade scales every colour
 * each frame, so the table saves three multiplications a colour: the frame that starts a fade
 * also does a whole step of play. */
#define SCALED(level) {0, 1 * (level) >> 3, 2 * (level) >> 3, 3 * (level) >> 3, \
                       4 * (level) >> 3, 5 * (level) >> 3, 6 * (level) >> 3, 7 * (level) >> 3}
static const u8 scaled[9][8] = {SCALED(0), SCALED(1), SCALED(2), SCALED(3), SCALED(4),
                                SCALED(5), SCALED(6), SCALED(7), SCALED(8)};

static u16 colourScale(u16 colour, u8 level) {
  if (level == 8) return colour;
  const u8 *row = scaled[level];
  return row[colour >> 9 & 7] << 9 | row[colour >> 5 & 7] << 5 | row[colour >> 1 & 7] << 1;
}

void paletteApply(u8 level) {
  for (u8 i = 0; i < 64; ++i) framePalette[i] = colourScale(paletteBase[i], level);
  for (u8 i = 0; i < ARRAY_SIZE(skyFrame); ++i) skyFrame[i] = colourScale(skyBase[i], level);
  frameSkyTop = colourScale(skyTopBase, level);
  framePaletteDirty = 1;
}

/* A fade takes 16 frames; `frame` draws and waits for each of them. */
void paletteFadeIn(void (*frame)(void)) {
  for (u8 level = 0; level <= 16; ++level) {
    paletteApply(level >> 1);
    frame();
  }
}

void paletteFadeOut(void (*frame)(void)) {
  for (s8 level = 16; level >= 0; --level) {
    paletteApply(level >> 1);
    frame();
  }
}
