#pragma once

#include "hw.h"

/* The scene's palettes and sky bands at full brightness; the frame's copies are these scaled by
 * the fade level (0 black .. 8 full). */
extern u16 paletteBase[64];
extern u16 skyBase[28];

void paletteLoad(u8 firstLine, const u16 *source, u8 lines);
void paletteSetSky(const u16 *bands, u16 top);
void paletteApply(u8 level);          /* writes the frame's palette and bands at this level (0-8) */
void paletteFadeIn(void (*frame)(void));
void paletteFadeOut(void (*frame)(void));
