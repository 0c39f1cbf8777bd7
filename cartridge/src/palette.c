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

u16 colourScale(u16 colour, u8 level) {
  u16 r = (colour >> 1 & 7) * level >> 3;
  u16 g = (colour >> 5 & 7) * level >> 3;
  u16 b = (colour >> 9 & 7) * level >> 3;
  return b << 9 | g << 5 | r << 1;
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
