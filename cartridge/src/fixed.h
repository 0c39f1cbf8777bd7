#pragma once

#include "hw.h"

/* Positions that move smoothly are kept in 1/256 pixel. */
#define FIXED(px) ((s32)(px) << 8)

/* The value is taken into a register first: gcc would otherwise read the middle word of a long
 * in memory, at an odd address, which a 68000 refuses. */
static inline s16 WHOLE(s32 fx) {
  __asm__("" : "+d"(fx));
  return (s16)(fx >> 8);
}
