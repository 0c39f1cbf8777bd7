#pragma once

#include "hw.h"

/* Converted data, included by assets.S. Tile numbers are where each set is loaded in VRAM. */
#include "actors.h"
#include "cave_back_tiles.h"
#include "cave_tiles.h"
#include "font.h"
#include "forest_back_tiles.h"
#include "forest_tiles.h"
#include "level1.h"
#include "level2.h"
#include "level3.h"
#include "level4.h"
#include "level5.h"
#include "level6.h"
#include "level7.h"
#include "level8.h"
#include "logo.h"
#include "marsh_back_tiles.h"
#include "marsh_tiles.h"

/* VRAM patterns: 0 blank, the font at its ASCII codes, the sprites up to where the level's blocks
 * begin (the logo takes their place on the title), then the background's. */
#define TILE_FONT 32
#define TILE_SPRITES 96
#define TILE_LOGO FOREST_TILE_BASE
_Static_assert(TILE_SPRITES + ACTORS_TILES <= FOREST_TILE_BASE, "sprites overlap the blocks");
_Static_assert(FOREST_TILE_BASE + FOREST_TILE_COUNT <= FOREST_BACK_TILE_BASE &&
                   CAVE_TILE_BASE + CAVE_TILE_COUNT <= CAVE_BACK_TILE_BASE &&
                   MARSH_TILE_BASE + MARSH_TILE_COUNT <= MARSH_BACK_TILE_BASE,
               "blocks overlap the background");
_Static_assert(FOREST_BACK_TILE_BASE + FOREST_BACK_TILE_COUNT <= 1536 &&
                   CAVE_BACK_TILE_BASE + CAVE_BACK_TILE_COUNT <= 1536 &&
                   MARSH_BACK_TILE_BASE + MARSH_BACK_TILE_COUNT <= 1536,
               "the background reaches the name tables");

extern const u16 fontTiles[], actorTiles[], logoTiles[];
extern const u16 forestTiles[], forestBlocks[], forestBackTiles[], forestBackPlane[];
extern const u16 caveTiles[], caveBlocks[], caveBackTiles[], caveBackPlane[];
extern const u16 marshTiles[], marshBlocks[], marshBackTiles[], marshBackPlane[];
extern const u16 palTitle[], palDusk[], palDuskSky[], palNight[], palNightSky[];
extern const u16 palCave[], palCaveSky[], palMarsh[], palMarshSky[];
extern const u8 level1Map[], level1Objects[], level2Map[], level2Objects[], level3Map[], level3Objects[];
extern const u8 level4Map[], level4Objects[], level5Map[], level5Objects[], level6Map[], level6Objects[];
extern const u8 level7Map[], level7Objects[], level8Map[], level8Objects[];
extern const u8 z80Driver[], z80DriverEnd[];
extern const u8 soundBank[];
