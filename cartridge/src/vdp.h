#pragma once

#include "hw.h"

/* VRAM layout: patterns from 0, plane A names at 0xC000, plane B at 0xE000 (64 x 32 cells
 * each), sprite table at 0xF800, horizontal scroll table (per line) at 0xFC00. */
#define VRAM_PLANE_A 0xC000
#define VRAM_PLANE_B 0xE000
#define VRAM_SPRITES 0xF800
#define VRAM_HSCROLL 0xFC00
#define PLANE_WIDTH 64
#define PLANE_HEIGHT 32
#define SCREEN_WIDTH 320
#define SCREEN_HEIGHT 224

/* Name-table and sprite attribute bits. */
#define TILE_PRIORITY 0x8000
#define TILE_PALETTE(n) ((n) << 13)
#define TILE_HFLIP 0x0800

void vdpInit(void);
void vdpSetRegister(u8 reg, u8 value);
void vdpDisplay(int on);
void vdpSetHintBands(u16 cramIndex, const u16 *colours, u8 linesPerBand);

/* Immediate transfers, for scene set-up with interrupts masked. */
void vdpDmaVram(u16 dest, const void *source, u16 words);
void vdpDmaCram(u16 dest, const void *source, u16 words);
void vdpFillVram(u16 dest, u16 bytes, u8 value);
void vdpWriteVsram(u16 planeA, u16 planeB);
void vdpSetName(u16 plane, u16 x, u16 y, u16 name);

/* Transfers queued during a frame and made in the next vertical blank; step is the VRAM
 * address increment (2 for a run of words, PLANE_WIDTH * 2 for a column of names). */
void vdpQueueVram(u16 dest, const void *source, u16 words, u8 step);
void vdpClearQueue(void);

/* The frame's display state, sent by the vertical interrupt once the frame is marked ready. */
extern u16 frameScroll[SCREEN_HEIGHT][2];   /* plane A and B horizontal scroll of each line */
extern u16 frameVScrollA, frameVScrollB;
extern u16 framePalette[64];
extern u8 framePaletteDirty;
extern const u16 *frameSkyBands;             /* band colours for the horizontal interrupt */
extern u16 frameSkyTop;
extern volatile u16 frameCount;

void frameReadyWait(void);                   /* marks the frame ready and waits for the blank */
void onVerticalBlank(void);
