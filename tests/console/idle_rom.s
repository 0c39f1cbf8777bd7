/* A cartridge that spends its time waiting, in every way that a pass of a waiting loop can
 * differ from the next one or not, for checking the 68000 frame's skipping of idle passes
 * against the literal model. The main program runs through the stages below again and again:
 *   plain      a word in work RAM, which the vertical interrupt changes (skippable)
 *   heavy      the same with a costly pass: a MOVEM from ROM and a division (skippable)
 *   stop       the same with a STOP in the pass (skippable)
 *   quiet      the same with the horizontal interrupt left pending by the VDP (skippable)
 *   vdp write  the same, writing the VDP data port on every pass (never skipped)
 *   line       the HV counter's line, until it has changed a number of times (never skipped)
 *   masked     interrupts masked, a level pending, until the Z80 writes work RAM (skippable)
 *   countdown  a DBRA loop (never skipped: a register changes)
 * The horizontal interrupt comes every third line and counts into work RAM. The Z80 counts its
 * interrupts into the 68000's work RAM through its bank window, and between them keeps adding 1
 * to another byte there; on each interrupt it also leaves for the 68000's side (see its program).
 * And the sound frames' handling of the chips meets the same program. */

        .include "test_cartridge.inc"

        .equ FRAME_COUNT, 0xFF0000      /* long */
        .equ HINT_COUNT, 0xFF0004       /* word */
        .equ Z80_COUNT, 0xFF8000        /* byte, written by the Z80 */

        .equ HINT_ON, 0x8014            /* register 0 */
        .equ HINT_OFF, 0x8004

        .text
        cartridge_header "FARROWDELL IDLE LOOP TEST ROM"
start:
        move.w  #0x2700, %sr
        set_up_vdp

        start_z80

        move.w  #0x2000, %sr

stages:
        /* plain */
        moveq   #3 - 1, %d7
1:      move.w  FRAME_COUNT + 2, %d1
2:      move.w  FRAME_COUNT + 2, %d0
        cmp.w   %d0, %d1
        beq.s   2b
        dbra    %d7, 1b

        /* heavy */
        lea     patterns, %a0
        moveq   #2 - 1, %d7
1:      move.w  FRAME_COUNT + 2, %d1
2:      movem.l (%a0), %d2-%d6
        divu.w  #7, %d6
        cmp.w   FRAME_COUNT + 2, %d1
        beq.s   2b
        dbra    %d7, 1b

        /* stop */
        move.w  FRAME_COUNT + 2, %d1
2:      stop    #0x2000
        cmp.w   FRAME_COUNT + 2, %d1
        beq.s   2b

        /* quiet: requests of level 4 stay pending until the VDP enables them again */
        move.w  #HINT_OFF, VDP_CTRL
        moveq   #2 - 1, %d7
1:      move.w  FRAME_COUNT + 2, %d1
2:      cmp.w   FRAME_COUNT + 2, %d1
        beq.s   2b
        dbra    %d7, 1b
        move.w  #HINT_ON, VDP_CTRL

        /* vdp write */
        move.l  #0x40000003, VDP_CTRL   /* VRAM 0xC000: plane A */
        move.w  FRAME_COUNT + 2, %d1
2:      move.w  %d1, VDP_DATA
        cmp.w   FRAME_COUNT + 2, %d1
        beq.s   2b

        /* line */
        moveq   #40 - 1, %d7
1:      move.w  VDP_HV, %d4
        andi.w  #0xFF00, %d4
2:      move.w  VDP_HV, %d3
        andi.w  #0xFF00, %d3
        cmp.w   %d4, %d3
        beq.s   2b
        dbra    %d7, 1b

        /* masked: the vertical interrupt stays pending */
        move.w  #0x2700, %sr
        move.b  Z80_COUNT, %d5
2:      cmp.b   Z80_COUNT, %d5
        beq.s   2b
        move.w  #0x2000, %sr

        /* countdown */
        move.w  #3000, %d2
2:      dbra    %d2, 2b

        bra     stages

hint:
        addq.w  #1, HINT_COUNT
ignore:
        rte

vint:
        addq.l  #1, FRAME_COUNT
        rte

        vdp_tables 2                    /* a horizontal interrupt every third line */

patterns:
        .long 0x11111111, 0x12222221, 0x12333321, 0x12344321, 0x12344321

/* The Z80's program, assembled by hand (addresses on the left). Its interrupt also reaches the
 * PSG through the 68000's view of the Z80's own area and reads the VDP's status through the bank
 * window, then puts the bank back. */
z80_program:
        .byte 0xF3                      /* 0000 di */
        .byte 0x31, 0x00, 0x1E          /* 0001 ld sp,1E00h */
        .byte 0xED, 0x56                /* 0004 im 1 */
        .byte 0x21, 0xFF, 0x01          /* 0006 ld hl,01FFh: bank 0xFF8000 */
        .byte 0xCD, 0x50, 0x00          /* 0009 call bank_set */
        .byte 0x21, 0x01, 0x80          /* 000C ld hl,8001h (0xFF8001) */
        .byte 0xFB                      /* 000F ei */
        .byte 0x34                      /* 0010 1: inc (hl) */
        .byte 0x18, 0xFD                /* 0011 jr 1b */
        .space 0x38 - 0x13
        .byte 0xF5                      /* 0038 push af */
        .byte 0xC5                      /* 0039 push bc */
        .byte 0xE5                      /* 003A push hl */
        .byte 0x3A, 0x00, 0x80          /* 003B ld a,(8000h) (Z80_COUNT) */
        .byte 0x3C                      /* 003E inc a */
        .byte 0x32, 0x00, 0x80          /* 003F ld (8000h),a */
        .byte 0xCD, 0x60, 0x00          /* 0042 call excursion */
        .byte 0xE1                      /* 0045 pop hl */
        .byte 0xC1                      /* 0046 pop bc */
        .byte 0xF1                      /* 0047 pop af */
        .byte 0xFB                      /* 0048 ei */
        .byte 0xED, 0x4D                /* 0049 reti */
        .space 0x50 - 0x4B
                                        /* bank_set: HL = address / 8000h, a bit at a time */
        .byte 0x06, 0x09                /* 0050 ld b,9 */
        .byte 0x7D                      /* 0052 2: ld a,l */
        .byte 0x32, 0x00, 0x60          /* 0053 ld (6000h),a */
        .byte 0xCB, 0x3C                /* 0056 srl h */
        .byte 0xCB, 0x1D                /* 0058 rr l */
        .byte 0x10, 0xF6                /* 005A djnz 2b */
        .byte 0xC9                      /* 005C ret */
        .space 0x60 - 0x5D
                                        /* excursion: A = the interrupt count */
        .byte 0xE6, 0x0F                /* 0060 and 0Fh */
        .byte 0xF6, 0x90                /* 0062 or 90h: tone 0's volume */
        .byte 0xF5                      /* 0064 push af */
        .byte 0x21, 0x40, 0x01          /* 0065 ld hl,0140h: bank 0xA00000 */
        .byte 0xCD, 0x50, 0x00          /* 0068 call bank_set */
        .byte 0xF1                      /* 006B pop af */
        .byte 0x32, 0x11, 0xFF          /* 006C ld (0FF11h),a: the PSG at 0xA07F11 */
        .byte 0x21, 0x80, 0x01          /* 006F ld hl,0180h: bank 0xC00000 */
        .byte 0xCD, 0x50, 0x00          /* 0072 call bank_set */
        .byte 0x3A, 0x04, 0x80          /* 0075 ld a,(8004h): the VDP's status */
        .byte 0x21, 0xFF, 0x01          /* 0078 ld hl,01FFh */
        .byte 0xCD, 0x50, 0x00          /* 007B call bank_set */
        .byte 0xC9                      /* 007E ret */
z80_program_end:

        .balign 2
rom_end:
