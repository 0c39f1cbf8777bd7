#pragma once

#include "hw.h"

/* A level's data record. The host's save interface finds a level's index at record + 0x65 and
 * rebuilds the record address from that index through the table at 0x034146. */
typedef struct LevelRecord {
  char name[20];
  u32 password;           /* four letters */
  const u8 *map;          /* block numbers, column by column, LEVEL_HEIGHT per column */
  const u8 *objects;      /* count word, then (type, 0, x, y) per object */
  u16 width;              /* in blocks */
  u16 startX, startY;     /* hero start, pixels */
  u16 fireflies;
  u8 song;
  u8 look;                /* LOOK_ palette set */
  u8 reserved[0x65 - 0x2A];
  u8 index;               /* at 0x65 */
} LevelRecord;

_Static_assert(__builtin_offsetof(LevelRecord, index) == 0x65, "level index must sit at record + 0x65");

#define LEVEL_HEIGHT 16
#define BLOCK_SIZE 16

#define LOOK_DUSK 0
#define LOOK_NIGHT 1

#define OBJECT_FIREFLY 1
#define OBJECT_LANTERN 2
#define OBJECT_EXIT 3

extern const LevelRecord *const levelTable[];
#define LEVEL_COUNT 4

const LevelRecord *levelByIndex(u16 index);
