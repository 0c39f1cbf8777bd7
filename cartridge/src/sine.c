/*
 * Sine from a table of its first quarter turn, mirrored for the second quarter and negated for the
 * second half.
 */
#include "sine.h"

static const s8 quarter[17] = {0, 6, 12, 19, 24, 30, 36, 41, 45, 49, 53, 56, 59, 61, 63, 64, 64};

s8 sine(u8 phase) {
  phase &= 63;
  u8 step = phase & 31;
  s8 value = quarter[step <= 16 ? step : 32 - step];
  return phase < 32 ? value : -value;
}

s16 sineFine(u8 phase) {
  u8 step = phase >> 2, part = phase & 3;
  return sine(step) * (4 - part) + sine(step + 1) * part;
}
