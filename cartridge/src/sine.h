#pragma once

#include "hw.h"

/* One turn of a sine in 64 steps (phase 0 to 63, wrapping), amplitude 64. Everything that floats,
 * swoops or sways moves by it. */
s8 sine(u8 phase);
/* The same at four times the resolution (phase 0 to 255), amplitude 256: for steady motion. */
s16 sineFine(u8 phase);
