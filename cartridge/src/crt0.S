/* Exception vectors, cartridge header, start-up and interrupt entry. */
#include "hint.h"

#include "host_contract.h"

        .section .vectors,"a"
        .long   __stack_top             /* initial supervisor stack pointer */
        .long   _start                  /* initial program counter */
        .long   fault_bus, fault_address, fault_illegal, fault_divide
        .long   fault_chk, fault_trapv, fault_privilege, fault_trace
        .long   fault_line_a, fault_line_f
        .rept   13                      /* reserved, uninitialised, spurious */
        .long   fault_other
        .endr
        .long   fault_other, fault_other, fault_other   /* levels 1 to 3 */
        .long   hblank_interrupt        /* level 4: horizontal interrupt, 0x70 */
        .long   fault_other
        .long   vblank_interrupt        /* level 6: vertical interrupt, 0x78 */
        .long   fault_other
        .rept   32                      /* TRAP #0-15 and reserved */
        .long   fault_other
        .endr

        .section .header,"a"
        .ascii  "SEGA MEGA DRIVE "
        .ascii  "(C)FDEL 1993.SEP"
        .ascii  "FARROWDELL                                      "
        .ascii  "FARROWDELL                                      "
        .ascii  "GM 00000925-00"
        .word   0                       /* checksum, written by the build */
        .ascii  "J               "
        .long   0x00000000, 0x003FFFFF  /* ROM */
        .long   0x00FF0000, 0x00FFFFFF  /* RAM */
        .ascii  "            "          /* no backup RAM: saves go through the host */
        .ascii  "            "
        .ascii  "                                        "
        .ascii  "JUE             "

        .section .text.boot,"ax"
        .global _start
_start:
        move.w  #0x2700,sr
        /* Consoles with a security chip need the licence word before the VDP answers. */
        move.b  0xA10001,d0
        andi.b  #0x0F,d0
        beq.s   1f
        move.l  #0x53454741,0xA14000
1:      lea     0xFF0000,a0             /* clear work RAM */
        move.w  #0x3FFF,d0
        moveq   #0,d1
2:      move.l  d1,(a0)+
        dbf     d0,2b
        lea     __data_load,a0          /* initialised data */
        lea     __data_start,a1
        move.l  #__data_end,d0
        sub.l   a1,d0
        lsr.l   #1,d0
        bra.s   4f
3:      move.w  (a0)+,(a1)+
4:      dbf     d0,3b
        lea     __stack_top,sp
        jsr     main
5:      bra.s   5b

/* The vertical interrupt does the frame's VDP transfers in C. */
        .text
vblank_interrupt:
        movem.l d0-d1/a0-a1,-(sp)
        jsr     onVerticalBlank
        movem.l (sp)+,d0-d1/a0-a1
        rte

/* The horizontal interrupt comes as the beam leaves the active part of a line and changes the
 * colour of the next band. A real VDP shows a colour RAM write made while the beam draws as a
 * dot, and the new colour from there on, so the write has to land in the line's horizontal
 * blanking, about 120 68000 clocks of which are left once the interrupt has been taken (less
 * when it waited for a long instruction to end): its first instruction writes the colour, whose
 * address the VDP already holds, and only then does it prepare the next band's colour and
 * address. The vertical interrupt prepares the first band; code that touches the VDP with
 * interrupts masked ends with a register write, which leaves the VDP without a write address, so
 * that an interrupt held back until then writes nothing. The vertical interrupt must not cut into
 * the preparing, so it waits. The colour lives above the stack (hint.h), where a short absolute
 * address reaches it in fewer clocks. */
hblank_interrupt:
        move.w  (HINT_NEXT).w,0xC00000
        move.w  #0x2700,sr
        move.l  a0,-(sp)
        movea.l hintColour,a0
        move.w  (a0)+,(HINT_NEXT).w
        move.l  a0,hintColour
        move.l  hintCommand,0xC00004
        movea.l (sp)+,a0
        rte

/* Faults: the report at 0xFF0000 ('CRSH', vector address, status register, program counter)
 * tells a debugger or a test what happened; the screen turns red. */
        .macro  fault name, vector
fault_\name:
        move.w  #\vector,-(sp)
        bra     fault_common
        .endm
        fault   bus, 0x08
        fault   address, 0x0C
        fault   illegal, 0x10
        fault   divide, 0x14
        fault   chk, 0x18
        fault   trapv, 0x1C
        fault   privilege, 0x20
        fault   trace, 0x24
        fault   line_a, 0x28
        fault   line_f, 0x2C
        fault   other, 0x00
fault_common:
        move.w  #0x2700,sr
        move.l  #FAULT_MARK,FAULT_REPORT_ADDRESS
        move.w  (sp)+,FAULT_REPORT_ADDRESS+FAULT_VECTOR
        move.w  (sp),FAULT_REPORT_ADDRESS+FAULT_SR
        move.l  2(sp),FAULT_REPORT_ADDRESS+FAULT_PC
        move.w  #0x8104,0xC00004        /* display off (colour RAM is written in the blank), no interrupts */
        move.w  #0x8700,0xC00004        /* backdrop: colour 0 */
        move.l  #0xC0000000,0xC00004
        move.w  #0x000C,0xC00000        /* red */
        move.w  #0x8144,0xC00004        /* display on */
6:      bra.s   6b
