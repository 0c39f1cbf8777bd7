/*
 * Keeps the level being played and its camera. worldLoad picks the level and its look and loads
 * the look's tiles. worldDraw fills plane A around the camera. Each frame, worldStream queues at
 * most one column as cameraFollow moves the camera within cameraHold's limits.
 */
#include "world.h"

#include "assets.h"
#include "vdp.h"

#define VISIBLE_COLUMNS 25   /* block columns kept in plane A around the camera */

const LevelRecord *level;
const Look *look;
u16 levelWidth;
s16 cameraX, cameraY;

static const u8 *blockCollision;
static s16 cameraMin, cameraMax;
static u16 columnLeft;
static u16 columnBuffers[4][PLANE_HEIGHT];
static u8 columnSlot;

void worldLoad(u16 index) {
  level = levelByIndex(index);
  look = &looks[level->look];
  levelWidth = level->width * BLOCK_SIZE;
  /* Each block has four names, so its collision bytes begin after blockCount * 4 words. */
  blockCollision = (const u8 *)(look->blocks + look->blockCount * 4);
  vdpDmaVram(FOREST_TILE_BASE * 32, look->tiles, look->tileCount * 16);
  cameraFree();
}

u8 collisionAt(s16 x, s16 y) {
  if (x < 0 || x >= (s16)levelWidth) return BLOCK_SOLID;
  if (y < 0 || y >= LEVEL_HEIGHT * BLOCK_SIZE) return BLOCK_AIR;
  /* The map is stored column by column: x = 40, y = 70 reads block column 2, row 4. */
  return blockCollision[level->map[(u16)(x >> 4) * LEVEL_HEIGHT + (y >> 4)]];
}

static void drawColumn(u16 column, u8 now) {
  u16 *left = columnBuffers[columnSlot];
  u16 *right = columnBuffers[columnSlot + 1];
  /* Slots 0-1 and 2-3 alternate, so a column waiting for the blank keeps its data while the next
     is built. */
  columnSlot = (columnSlot + 2) & 3;
  const u8 *blocks = level->map + column * LEVEL_HEIGHT;
  for (u8 row = 0; row < LEVEL_HEIGHT; ++row) {
    const u16 *names = look->blocks + blocks[row] * 4;
    left[row * 2] = names[0];
    right[row * 2] = names[1];
    left[row * 2 + 1] = names[2];
    right[row * 2 + 1] = names[3];
  }
  /* Plane A is 64 cells wide and wraps: block column 40 lands in cell 16. */
  u16 dest = VRAM_PLANE_A + ((column * 2) & (PLANE_WIDTH - 1)) * 2;
  if (now) {
    /* A step of one plane row sends each word down the column; 2 is restored afterwards, the step
       other transfers assume. */
    vdpSetRegister(15, PLANE_WIDTH * 2);
    vdpDmaVram(dest, left, PLANE_HEIGHT);
    vdpDmaVram(dest + 2, right, PLANE_HEIGHT);
    vdpSetRegister(15, 2);
  } else {
    vdpQueueVram(dest, left, PLANE_HEIGHT, PLANE_WIDTH * 2);
    vdpQueueVram(dest + 2, right, PLANE_HEIGHT, PLANE_WIDTH * 2);
  }
}

static u16 firstColumnFor(s16 camera) {
  /* Two columns are kept left of the camera; the clamp keeps all 25 columns inside the level. */
  s16 first = (camera >> 4) - 2;
  s16 last = (s16)(levelWidth >> 4) - VISIBLE_COLUMNS;
  if (first > last) first = last;
  return first < 0 ? 0 : first;
}

void worldDraw(void) {
  columnLeft = firstColumnFor(cameraX);
  for (u16 c = 0; c < VISIBLE_COLUMNS; ++c) drawColumn(columnLeft + c, 1);
}

/* One column a frame at most: the camera never moves faster than the hero, 3 pixels a frame. */
void worldStream(void) {
  u16 wanted = firstColumnFor(cameraX);
  if (wanted > columnLeft) {
    ++columnLeft;
    drawColumn(columnLeft + VISIBLE_COLUMNS - 1, 0);
  } else if (wanted < columnLeft) {
    --columnLeft;
    drawColumn(columnLeft, 0);
  }
}

void cameraFollow(s16 x, s16 y, u8 snap) {
  s16 targetY = y - 152;
  if (snap) {
    cameraX = x - 160;
    cameraY = targetY;
  } else {
    /* The hero moves freely between 136 and 176 pixels from the left edge. */
    if (x - cameraX > 176) cameraX = x - 176;
    if (x - cameraX < 136) cameraX = x - 136;
    cameraY += (targetY - cameraY) / 4;
  }
  if (cameraX > cameraMax) cameraX = cameraMax;
  if (cameraX < cameraMin) cameraX = cameraMin;
  if (cameraY > LEVEL_HEIGHT * BLOCK_SIZE - SCREEN_HEIGHT) cameraY = LEVEL_HEIGHT * BLOCK_SIZE - SCREEN_HEIGHT;
  if (cameraY < 0) cameraY = 0;
}

void cameraHold(s16 left, s16 right) {
  cameraMin = left;
  cameraMax = right;
}

void cameraFree(void) { cameraHold(0, levelWidth - SCREEN_WIDTH); }
