#include "pad.h"

u8 padHeld;
u8 padPressed;

void padInit(void) {
  IO_CTRL1 = 0x40;   /* TH is an output */
  IO_DATA1 = 0x40;
}

void padUpdate(void) {
  /* With TH high the port shows up, down, left, right, B and C; with TH low up, down, A and
   * Start. Lines read 0 while their button is held. */
  IO_DATA1 = 0x40;
  __asm__ volatile("nop\n\tnop");
  u8 high = ~IO_DATA1;
  IO_DATA1 = 0x00;
  __asm__ volatile("nop\n\tnop");
  u8 low = ~IO_DATA1;
  IO_DATA1 = 0x40;
  u8 held = (high & 0x3F) | (low & 0x30) << 2;
  padPressed = held & ~padHeld;
  padHeld = held;
}
