#include "levels.h"

#include "assets.h"
#include "sound.h"

#define PASSWORD(a, b, c, d) ((u32)(a) << 24 | (u32)(b) << 16 | (u32)(c) << 8 | (u32)(d))

_Static_assert(LEVEL1_HEIGHT == LEVEL_HEIGHT && LEVEL2_HEIGHT == LEVEL_HEIGHT && LEVEL3_HEIGHT == LEVEL_HEIGHT &&
                   LEVEL4_HEIGHT == LEVEL_HEIGHT,
               "levels are 16 blocks tall");

static const LevelRecord mossyHollow = {
    .name = "MOSSY HOLLOW",
    .password = PASSWORD('M', 'O', 'S', 'S'),
    .map = level1Map,
    .objects = level1Objects,
    .width = LEVEL1_WIDTH,
    .startX = LEVEL1_START_X + BLOCK_SIZE / 2,
    .startY = LEVEL1_START_Y + BLOCK_SIZE,
    .fireflies = LEVEL1_FIREFLIES,
    .song = SONG_FOREST,
    .look = LOOK_DUSK,
    .index = 0,
};

static const LevelRecord glowwormGlade = {
    .name = "GLOWWORM GLADE",
    .password = PASSWORD('G', 'L', 'O', 'W'),
    .map = level2Map,
    .objects = level2Objects,
    .width = LEVEL2_WIDTH,
    .startX = LEVEL2_START_X + BLOCK_SIZE / 2,
    .startY = LEVEL2_START_Y + BLOCK_SIZE,
    .fireflies = LEVEL2_FIREFLIES,
    .song = SONG_FOREST,
    .look = LOOK_NIGHT,
    .index = 1,
};

static const LevelRecord willowSteps = {
    .name = "WILLOW STEPS",
    .password = PASSWORD('W', 'I', 'L', 'L'),
    .map = level3Map,
    .objects = level3Objects,
    .width = LEVEL3_WIDTH,
    .startX = LEVEL3_START_X + BLOCK_SIZE / 2,
    .startY = LEVEL3_START_Y + BLOCK_SIZE,
    .fireflies = LEVEL3_FIREFLIES,
    .song = SONG_FOREST,
    .look = LOOK_DUSK,
    .index = 2,
};

static const LevelRecord starlightRidge = {
    .name = "STARLIGHT RIDGE",
    .password = PASSWORD('S', 'T', 'A', 'R'),
    .map = level4Map,
    .objects = level4Objects,
    .width = LEVEL4_WIDTH,
    .startX = LEVEL4_START_X + BLOCK_SIZE / 2,
    .startY = LEVEL4_START_Y + BLOCK_SIZE,
    .fireflies = LEVEL4_FIREFLIES,
    .song = SONG_FOREST,
    .look = LOOK_NIGHT,
    .index = 3,
};

const LevelRecord *const levelTable[LEVEL_COUNT] __attribute__((section(".leveltable"))) = {
    &mossyHollow,
    &glowwormGlade,
    &willowSteps,
    &starlightRidge,
};

const LevelRecord *levelByIndex(u16 index) { return levelTable[index < LEVEL_COUNT ? index : 0]; }
