#pragma once

#include "hw.h"

/* Buttons of the three-button pad in port 1, a set bit meaning held. */
#define PAD_UP 0x01
#define PAD_DOWN 0x02
#define PAD_LEFT 0x04
#define PAD_RIGHT 0x08
#define PAD_B 0x10
#define PAD_C 0x20
#define PAD_A 0x40
#define PAD_START 0x80
#define PAD_JUMP (PAD_A | PAD_B | PAD_C)

extern u8 padHeld;      /* held this frame */
extern u8 padPressed;   /* newly pressed this frame */

void padInit(void);
void padUpdate(void);
