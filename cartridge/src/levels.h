#pragma once

#include "host_contract.h"
#include "hw.h"

/* A level's data record. The host's save interface finds a level's index at record +
 * LEVEL_RECORD_INDEX and rebuilds the record address from that index through the table at
 * LEVEL_TABLE_ADDRESS (host_contract.h). */
typedef struct LevelRecord {
  char name[20];
  u32 password;           /* four letters */
  const u8 *map;          /* block numbers, column by column, LEVEL_HEIGHT per column */
  const u8 *objects;      /* count word, then (type, 0, x, y) per object */
  u16 width;              /* in blocks */
  u16 startX, startY;     /* hero start, pixels */
  u16 fireflies;
  u8 song;
  u8 look;                /* LOOK_ */
  u8 reserved[LEVEL_RECORD_INDEX - 0x2A];
  u8 index;               /* at LEVEL_RECORD_INDEX */
} LevelRecord;

_Static_assert(__builtin_offsetof(LevelRecord, index) == LEVEL_RECORD_INDEX, "level index must sit at record + LEVEL_RECORD_INDEX");

#define LEVEL_HEIGHT 16
#define BLOCK_SIZE 16

/* The four looks, two levels each (looks.h). */
#define LOOK_DUSK 0
#define LOOK_NIGHT 1
#define LOOK_CAVE 2
#define LOOK_MARSH 3

/* Object types, as cart-level numbers the map's lower-case keys. */
#define OBJECT_FIREFLY 1     /* f */
#define OBJECT_LANTERN 2     /* l */
#define OBJECT_EXIT 3        /* x: the great lantern */
#define OBJECT_BEETLE 5      /* e */
#define OBJECT_MOTH 6        /* v */
#define OBJECT_THISTLEHOG 7  /* h */
#define OBJECT_TOAD 8        /* t */
#define OBJECT_RAFT 9        /* u: a platform that sways from side to side */
#define OBJECT_LIFT 10       /* n: a platform that rises and sinks */
#define OBJECT_GUARDIAN 11   /* g: where the last level's guardian waits */

#define LEVEL_COUNT 8
extern const LevelRecord *const levelTable[LEVEL_COUNT];

const LevelRecord *levelByIndex(u16 index);
/* The index of the level whose password this is (four letters, the first in the high byte), or
 * LEVEL_COUNT for none. */
u8 levelForPassword(u32 password);

#define PASSWORD(a, b, c, d) ((u32)(a) << 24 | (u32)(b) << 16 | (u32)(c) << 8 | (u32)(d))
