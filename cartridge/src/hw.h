#pragma once

/* Types and the console's ports as the program sees them. */

typedef unsigned char u8;
typedef signed char s8;
typedef unsigned short u16;
typedef short s16;
typedef unsigned int u32;
typedef int s32;

#define VDP_DATA (*(volatile u16 *)0xC00000)
#define VDP_CTRL (*(volatile u16 *)0xC00004)
#define VDP_CTRL_LONG (*(volatile u32 *)0xC00004)
#define PSG_PORT (*(volatile u8 *)0xC00011)

#define IO_VERSION (*(volatile u8 *)0xA10001)
#define IO_DATA1 (*(volatile u8 *)0xA10003)
#define IO_CTRL1 (*(volatile u8 *)0xA10009)

#define Z80_RAM ((volatile u8 *)0xA00000)
#define Z80_BUS_REQUEST (*(volatile u16 *)0xA11100)
#define Z80_RESET (*(volatile u16 *)0xA11200)

#define ARRAY_SIZE(a) (sizeof(a) / sizeof((a)[0]))

/* Main-program code that touches the VDP ports masks interrupts, because both interrupt
 * handlers use the control port too. */
static inline void interruptsOff(void) { __asm__ volatile("move.w #0x2700,%%sr" ::: "memory"); }
static inline void interruptsOn(void) { __asm__ volatile("move.w #0x2000,%%sr" ::: "memory"); }
