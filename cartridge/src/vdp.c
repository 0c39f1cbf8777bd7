#include "vdp.h"

#include "hint.h"
#include "sprites.h"

u16 frameScroll[SCREEN_HEIGHT][2];
u16 frameVScrollA, frameVScrollB;
u16 framePalette[64];
u8 framePaletteDirty;
const u16 *frameSkyBands;
u16 frameSkyTop;
volatile u16 frameCount;
static volatile u8 frameReady;

/* Read by the horizontal interrupt (crt0.S), beside the colour it writes next (hint.h): the colour
 * after it and the CRAM write command of the entry it changes. */
const u16 *hintColour;
u32 hintCommand;

typedef struct QueuedTransfer {
  const void *source;
  u16 dest;
  u16 words;
  u8 step;
} QueuedTransfer;

static QueuedTransfer queue[16];
static u8 queueLength;

static const u8 initialRegisters[24] = {
    0x14,                 /* horizontal interrupt enabled */
    0x34,                 /* display off, vertical interrupt and DMA on, 224 lines */
    VRAM_PLANE_A >> 10,
    0x00,                 /* window: not used */
    VRAM_PLANE_B >> 13,
    VRAM_SPRITES >> 9,
    0x00,
    0x00,                 /* backdrop: colour 0, which the band lists change */
    0x00, 0x00,
    0xFF,                 /* no horizontal interrupt until a scene sets bands */
    0x03,                 /* per-line horizontal scroll, whole-screen vertical scroll */
    0x81,                 /* 320 pixels wide */
    VRAM_HSCROLL >> 10,
    0x00,
    0x02,                 /* auto-increment */
    0x01,                 /* planes 64 x 32 cells */
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

static u8 registers[24];

void vdpSetRegister(u8 reg, u8 value) {
  registers[reg] = value;
  VDP_CTRL = 0x8000 | (u16)reg << 8 | value;
}

static u32 writeCommand(u32 code, u16 address) {
  return code | (u32)(address & 0x3FFF) << 16 | (address >> 14);
}

void vdpInit(void) {
  (void)VDP_CTRL;   /* reading the status clears a half-written command */
  for (u8 i = 0; i < ARRAY_SIZE(initialRegisters); ++i) vdpSetRegister(i, initialRegisters[i]);
  vdpFillVram(0, 0, 0);
  static const u16 black[64];
  vdpDmaCram(0, black, 64);
  vdpWriteVsram(0, 0);
}

void vdpDisplay(int on) {
  vdpSetRegister(1, on ? registers[1] | 0x40 : registers[1] & ~0x40);
}

void vdpSetHintBands(u16 cramIndex, const u16 *colours, u8 linesPerBand) {
  hintCommand = writeCommand(0xC0000000, cramIndex * 2);
  frameSkyBands = colours;
  vdpSetRegister(10, colours ? linesPerBand - 1 : 0xFF);
}

static void dmaSetup(const void *source, u16 words) {
  u32 s = (u32)source >> 1;
  VDP_CTRL = 0x9300 | (words & 0xFF);
  VDP_CTRL = 0x9400 | (words >> 8);
  VDP_CTRL = 0x9500 | (s & 0xFF);
  VDP_CTRL = 0x9600 | ((s >> 8) & 0xFF);
  VDP_CTRL = 0x9700 | ((s >> 16) & 0x7F);
}

/* The VDP counts the source address in its low 17 bits only: a transfer that would cross a
 * 128 KiB boundary of the 68000's space wraps to the start of its block instead, so it is made
 * in two. */
static void dma(u32 code, u16 dest, const void *source, u16 words) {
  u32 from = (u32)source;
  u32 toBoundary = (0x20000 - (from & 0x1FFFF)) >> 1;
  if (words > toBoundary) {
    dma(code, dest, source, toBoundary);
    dma(code, dest + toBoundary * registers[15], (const u8 *)source + toBoundary * 2, words - toBoundary);
    return;
  }
  dmaSetup(source, words);
  VDP_CTRL_LONG = writeCommand(code, dest);
}

void vdpDmaVram(u16 dest, const void *source, u16 words) { dma(0x40000080, dest, source, words); }
void vdpDmaCram(u16 dest, const void *source, u16 words) { dma(0xC0000080, dest, source, words); }

void vdpFillVram(u16 dest, u16 bytes, u8 value) {
  vdpSetRegister(15, 1);
  VDP_CTRL = 0x9300 | (bytes & 0xFF);
  VDP_CTRL = 0x9400 | (bytes >> 8);
  VDP_CTRL = 0x9780;
  VDP_CTRL_LONG = writeCommand(0x40000080, dest);
  VDP_DATA = (u16)value << 8 | value;
  while (VDP_CTRL & 0x0002) {
  }
  vdpSetRegister(15, 2);
}

void vdpWriteVsram(u16 planeA, u16 planeB) {
  VDP_CTRL_LONG = 0x40000010;
  VDP_DATA = planeA;
  VDP_DATA = planeB;
}

void vdpSetName(u16 plane, u16 x, u16 y, u16 name) {
  VDP_CTRL_LONG = writeCommand(0x40000000, plane + (y * PLANE_WIDTH + x) * 2);
  VDP_DATA = name;
}

void vdpQueueVram(u16 dest, const void *source, u16 words, u8 step) {
  if (queueLength == ARRAY_SIZE(queue)) return;
  QueuedTransfer *t = &queue[queueLength++];
  t->source = source;
  t->dest = dest;
  t->words = words;
  t->step = step;
}

void vdpClearQueue(void) { queueLength = 0; }

/* The flag goes up before the count is read: a vertical interrupt between the two then finds
 * the frame ready and does its transfers, and the wait runs to the next one. Read first, that
 * interrupt would skip the transfers and the wait would end at once. */
void frameReadyWait(void) {
  frameReady = 1;
  u16 now = frameCount;
  while (frameCount == now) {
  }
}

void onVerticalBlank(void) {
  ++frameCount;
  if (frameReady) {
    if (framePaletteDirty) {
      vdpDmaCram(0, framePalette, 64);
      framePaletteDirty = 0;
    }
    vdpDmaVram(VRAM_SPRITES, spriteTable, sizeof(spriteTable) / 2);
    vdpDmaVram(VRAM_HSCROLL, frameScroll, sizeof(frameScroll) / 2);
    vdpWriteVsram(frameVScrollA, frameVScrollB);
    for (u8 i = 0; i < queueLength; ++i) {
      const QueuedTransfer *t = &queue[i];
      if (t->step != 2) vdpSetRegister(15, t->step);
      vdpDmaVram(t->dest, t->source, t->words);
      if (t->step != 2) vdpSetRegister(15, 2);
    }
    queueLength = 0;
    frameReady = 0;
  }
  if (frameSkyBands) {
    VDP_CTRL_LONG = hintCommand;
    VDP_DATA = frameSkyTop;
    VDP_CTRL_LONG = hintCommand;
    HINT_NEXT = frameSkyBands[0];
    hintColour = frameSkyBands + 1;
  }
}
