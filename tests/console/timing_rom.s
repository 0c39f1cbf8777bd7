/* A cartridge that breaks each of the real console's timing rules --strict holds a program to,
 * assembled as it is and, with FIXED=1, mended, when it must go unreported:
 *   colour   the horizontal interrupt (lines 63, 127 and 191) takes its time before it writes a
 *            colour, which then lands while the beam draws the next line; mended, it writes at
 *            once, to an address the vertical interrupt prepared
 *   slots    the horizontal interrupt also writes 16 words to VRAM itself and sends 512 more,
 *            far more than a displayed line's access slots take; mended, the vertical interrupt
 *            does both in the blank
 *   budget   after each vertical interrupt the program works for about 110 % of a real frame
 *            before it waits for the next one; mended, for about 45 %, after a first frame of
 *            that long work with the display off (a scene set up behind a black screen), which
 *            drops no picture and is only reported
 * The work fits in one frame of this console, which drops none. */

        .include "test_cartridge.inc"

        .ifndef FIXED
        .equ FIXED, 0
        .endif
        .equ FRAME_FLAG, 0xFF0000
        .if FIXED
        .equ WORK_LOOPS, 5800           /* DBRA taken: 10 68000 clocks */
        .else
        .equ WORK_LOOPS, 14000
        .endif

        .text
        cartridge_header "FARROWDELL TIMING CHECK TEST ROM"
start:
        move.w  #0x2700, %sr
        clr.b   FRAME_FLAG
        set_up_vdp
        move.w  #0x2000, %sr
        .if FIXED
        move.w  #0x8134, VDP_CTRL       /* display off */
1:      tst.b   FRAME_FLAG
        beq.s   1b
        move.w  #14000 - 1, %d6
2:      dbra    %d6, 2b
        move.w  #0x8174, VDP_CTRL       /* display on */
        .endif
frame:
        clr.b   FRAME_FLAG
1:      tst.b   FRAME_FLAG
        beq.s   1b
        move.w  #WORK_LOOPS - 1, %d6
2:      dbra    %d6, 2b
        bra.s   frame

/* 16 words to VRAM 0 by the 68000, within a line's time. */
        .macro write_vram
        move.l  #0x40000000, VDP_CTRL
        .rept 8
        move.l  %d7, VDP_DATA
        .endr
        .endm

/* 512 words from the start of the cartridge to VRAM 0. */
        .macro send_vram
        move.w  #0x9300, VDP_CTRL
        move.w  #0x9402, VDP_CTRL
        move.w  #0x9500, VDP_CTRL
        move.w  #0x9600, VDP_CTRL
        move.w  #0x9700, VDP_CTRL
        move.l  #0x40000080, VDP_CTRL
        .endm

        .if FIXED
hint:
        move.w  #0x000E, VDP_DATA       /* the address is ready: straight in */
        move.l  #0xC0020000, VDP_CTRL   /* and again for the next band */
        rte

vint:
        write_vram
        send_vram
        move.l  #0xC0020000, VDP_CTRL   /* CRAM 1, the backdrop, for the first band */
        move.b  #1, FRAME_FLAG
        rte
        .else
hint:
        move.w  %d7, -(%sp)
        moveq   #20, %d7
1:      dbra    %d7, 1b
        move.l  #0xC0020000, VDP_CTRL
        move.w  #0x000E, VDP_DATA
        write_vram
        send_vram
        move.w  (%sp)+, %d7
        rte

vint:
        move.b  #1, FRAME_FLAG
        rte
        .endif

ignore:
        rte

        vdp_tables 0x3F

z80_program:
z80_program_end:

        .org 0x1000
rom_end:
