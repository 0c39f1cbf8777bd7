#pragma once

#include "hw.h"

/* What a look brings to the levels drawn in it: blocks, the background plane behind them, the
 * palettes, the sky's colour bands and the song. */
typedef struct Look {
  const u16 *tiles;       /* the blocks' patterns, loaded at TILE_BASE_LEVEL */
  const u16 *blocks;      /* four names per block, then one collision byte per block */
  const u16 *backTiles;   /* the background's patterns, at TILE_BASE_BACKGROUND */
  const u16 *backPlane;   /* a whole plane B name table */
  const u16 *palette;     /* four lines */
  const u16 *sky;         /* the colour above the bands, then 28 bands of 8 lines */
  u16 tileCount, blockCount, backTileCount;
  u8 song;
  u8 pad;
} Look;

extern const Look looks[4];
