/*
 * Holds the eight level records and the table through which all lookups go. MAP fills each
 * record's map fields, turns the start cell into the hero's start pixel and sets the zero-based
 * index the host's save interface reads. levelByIndex and levelForPassword both go through
 * levelTable, so the table's order is the level order.
 */
#include "levels.h"

#include "assets.h"
#include "sound.h"

/* The map is read column by column, LEVEL_HEIGHT bytes per column, so a map of any other height
   would shift every later column. */
_Static_assert(LEVEL1_HEIGHT == LEVEL_HEIGHT && LEVEL2_HEIGHT == LEVEL_HEIGHT && LEVEL3_HEIGHT == LEVEL_HEIGHT &&
                   LEVEL4_HEIGHT == LEVEL_HEIGHT && LEVEL5_HEIGHT == LEVEL_HEIGHT && LEVEL6_HEIGHT == LEVEL_HEIGHT &&
                   LEVEL7_HEIGHT == LEVEL_HEIGHT && LEVEL8_HEIGHT == LEVEL_HEIGHT,
               "levels are 16 blocks tall");

/* The parts of a record that come from the level's map. */
#define MAP(n)                                                                                              \
  .map = level##n##Map, .objects = level##n##Objects, .width = LEVEL##n##_WIDTH,                            \
  .startX = LEVEL##n##_START_X + BLOCK_SIZE / 2, .startY = LEVEL##n##_START_Y + BLOCK_SIZE,                 \
  .fireflies = LEVEL##n##_FIREFLIES, .index = n - 1

/* MAP adds half a block across and a whole block down to the start cell, so a start at (32, 64)
   becomes (40, 80): centred in the cell, on its bottom edge. */
static const LevelRecord mossyHollow = {
    .name = "MOSSY HOLLOW", .password = PASSWORD('M', 'O', 'S', 'S'), .song = SONG_FOREST, .look = LOOK_DUSK,
    MAP(1)};
static const LevelRecord willowSteps = {
    .name = "WILLOW STEPS", .password = PASSWORD('W', 'I', 'L', 'L'), .song = SONG_FOREST, .look = LOOK_DUSK,
    MAP(2)};
static const LevelRecord glowwormGlade = {
    .name = "GLOWWORM GLADE", .password = PASSWORD('G', 'L', 'O', 'W'), .song = SONG_NIGHT, .look = LOOK_NIGHT,
    MAP(3)};
static const LevelRecord starlightRidge = {
    .name = "STARLIGHT RIDGE", .password = PASSWORD('S', 'T', 'A', 'R'), .song = SONG_NIGHT, .look = LOOK_NIGHT,
    MAP(4)};
static const LevelRecord glimmercapCaves = {
    .name = "GLIMMERCAP CAVES", .password = PASSWORD('C', 'A', 'P', 'S'), .song = SONG_CAVE, .look = LOOK_CAVE,
    MAP(5)};
static const LevelRecord echoingDeep = {
    .name = "THE ECHOING DEEP", .password = PASSWORD('E', 'C', 'H', 'O'), .song = SONG_CAVE, .look = LOOK_CAVE,
    MAP(6)};
static const LevelRecord mistwaterFen = {
    .name = "MISTWATER FEN", .password = PASSWORD('M', 'I', 'S', 'T'), .song = SONG_MARSH, .look = LOOK_MARSH,
    MAP(7)};
static const LevelRecord gloamingMire = {
    .name = "THE GLOAMING MIRE", .password = PASSWORD('M', 'I', 'R', 'E'), .song = SONG_MARSH, .look = LOOK_MARSH,
    MAP(8)};

/* Kept in its own .leveltable section. Position n must hold the record whose MAP gave it index n,
   because the host turns a saved index back into a record through this table. */
const LevelRecord *const levelTable[LEVEL_COUNT] __attribute__((section(".leveltable"))) = {
    &mossyHollow, &willowSteps, &glowwormGlade, &starlightRidge,
    &glimmercapCaves, &echoingDeep, &mistwaterFen, &gloamingMire,
};

/* An index past the table falls back to the first level rather than reading outside it:
   levelByIndex(9) returns mossyHollow. */
const LevelRecord *levelByIndex(u16 index) { return levelTable[index < LEVEL_COUNT ? index : 0]; }

u8 levelForPassword(u32 password) {
  u8 index = 0;
  while (index < LEVEL_COUNT && levelTable[index]->password != password) ++index;
  return index;
}
