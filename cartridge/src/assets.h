#pragma once

#include "hw.h"

/* Converted data, included by assets.S. Tile numbers are where each set is loaded in VRAM. */
#include "background_tiles.h"
#include "font.h"
#include "forest_tiles.h"
#include "level1.h"
#include "level2.h"
#include "level3.h"
#include "level4.h"
#include "logo.h"
#include "actors.h"

#define TILE_FONT 32
#define TILE_SPRITES 96
#define TILE_LOGO 256

extern const u16 fontTiles[], actorTiles[], logoTiles[];
extern const u16 forestTiles[], forestBlocks[], backgroundTiles[], backgroundPlane[];
extern const u16 palTitle[], palDusk[], palNight[], palDuskSky[], palNightSky[];
extern const u8 level1Map[], level1Objects[], level2Map[], level2Objects[], level3Map[], level3Objects[];
extern const u8 level4Map[], level4Objects[];
extern const u8 z80Driver[], z80DriverEnd[];
extern const u8 soundBank[];
