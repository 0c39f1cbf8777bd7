/*
 * Gives each of the four looks its block set, palettes, sky and song. Dusk and night share the
 * forest blocks and differ only in palette, sky and song.
 */
#include "looks.h"

#include "assets.h"
#include "levels.h"
#include "sound.h"

/* Pastes a set's tile, block and background arrays and their counts, built from its lower- and
   upper-case name. */
#define BLOCK_SET(set, SET) \
  .tiles = set##Tiles, .blocks = set##Blocks, .backTiles = set##BackTiles, .backPlane = set##BackPlane, \
  .tileCount = SET##_TILE_COUNT, .blockCount = SET##_BLOCK_COUNT, .backTileCount = SET##_BACK_TILE_COUNT

const Look looks[4] = {
    [LOOK_DUSK] = {BLOCK_SET(forest, FOREST), .palette = palDusk, .sky = palDuskSky, .song = SONG_FOREST},
    [LOOK_NIGHT] = {BLOCK_SET(forest, FOREST), .palette = palNight, .sky = palNightSky, .song = SONG_NIGHT},
    [LOOK_CAVE] = {BLOCK_SET(cave, CAVE), .palette = palCave, .sky = palCaveSky, .song = SONG_CAVE},
    [LOOK_MARSH] = {BLOCK_SET(marsh, MARSH), .palette = palMarsh, .sky = palMarshSky, .song = SONG_MARSH},
};
