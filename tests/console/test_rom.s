/* A small cartridge for the emulation threads' tests and the headless runner's.
 *
 * The main program is a long run of NOPs, each a single core cycle, so an interrupt is taken at
 * the very next cycle after its request and its handler's first instruction reads the beam
 * position of the request itself. Both handlers start by logging the HV counter:
 *   BEAM_LOG[0..224]  the 225 horizontal interrupts of a frame, (line << 8) | 0xFF
 *   BEAM_LOG[225]     the vertical interrupt, (225 << 8) | 8
 * The vertical interrupt then does the frame's work, driven by the controller:
 *   C held       240-line display (224 otherwise)
 *   LEFT, RIGHT  scroll plane A
 *   B held       PROGRESS grows by one a frame; it colours the backdrop
 *   START        asks the host to save (changes the save trigger word)
 *   A            asks the host to restore (changes a restore trigger byte)
 * and moves a sprite with the frame count. The Z80 runs a small program that sets up an FM tone,
 * plays a PSG tone whose pitch changes on every Z80 interrupt, and counts those interrupts. */

        .include "test_cartridge.inc"

        .equ PAD_DATA, 0xA10003
        .equ PAD_CTRL, 0xA10009

        .equ BEAM_LOG, 0xFF0000
        .equ FRAME_COUNT, 0xFF1000      /* long */
        .equ PAD_STATE, 0xFF1004        /* word, the controller state's layout */
        .equ SCROLL, 0xFF1006           /* word */
        .equ Z80_SEEN, 0xFF1008         /* byte: the Z80's interrupt count */
        .equ PROGRESS, 0xFF2A00         /* word, first of the block the save interface copies */
        .equ RESTORE_TRIGGER, 0xFF2E58  /* byte */
        .equ SAVE_TRIGGER, 0xFF2E5A     /* word */

        .equ PAD_A, 0x0010
        .equ PAD_START, 0x0020
        .equ PAD_LEFT, 0x0400
        .equ PAD_RIGHT, 0x0800
        .equ PAD_B, 0x1000
        .equ PAD_C, 0x2000

        .equ MODE_SHORT, 0x8174         /* register 1 as vdp_tables sets it: display, vertical interrupt, DMA */
        .equ MODE_TALL, 0x817C          /* the same with 240 lines */

        .equ NOP_RUN, 127840            /* a frame's worth of single-cycle instructions */

        .text
        cartridge_header "FARROWDELL THREAD TEST ROM"
start:
        move.w  #0x2700, %sr
        lea     BEAM_LOG, %a5

        set_up_vdp

        move.l  #0x40200000, VDP_CTRL   /* VRAM 0x0020: patterns 1 to 4 */
        lea     patterns, %a0
        moveq   #32 - 1, %d7
1:      move.l  (%a0)+, VDP_DATA
        dbra    %d7, 1b

        move.l  #0x40000003, VDP_CTRL   /* VRAM 0xC000: plane A, 64 x 32 cells */
        moveq   #0, %d0
1:      move.w  %d0, %d1
        lsr.w   #6, %d1
        add.w   %d0, %d1
        andi.w  #3, %d1
        addq.w  #1, %d1
        move.w  %d1, VDP_DATA
        addq.w  #1, %d0
        cmpi.w  #64 * 32, %d0
        bne.s   1b

        move.l  #0x70000003, VDP_CTRL   /* VRAM 0xF000: one 2 x 2 sprite */
        move.w  #128 + 96, VDP_DATA
        move.w  #0x0500, VDP_DATA
        move.w  #0x8001, VDP_DATA
        move.w  #128, VDP_DATA

        move.b  #0x40, PAD_CTRL         /* TH is an output */

        start_z80

        move.w  #0x2000, %sr
nops:
        .rept NOP_RUN
        nop
        .endr
        jmp     nops

hint:
        move.w  VDP_HV, (%a5)+
ignore:
        rte

vint:
        move.w  VDP_HV, (%a5)
        lea     BEAM_LOG, %a5
        movem.l %d0-%d1, -(%sp)
        addq.l  #1, FRAME_COUNT
        move.b  Z80_RAM + 0x1F00, Z80_SEEN

        move.b  #0x40, PAD_DATA         /* TH high: C B RIGHT LEFT DOWN UP, low when held */
        nop
        move.b  PAD_DATA, %d1
        lsl.w   #8, %d1
        move.b  #0x00, PAD_DATA         /* TH low: START A 0 0 DOWN UP */
        nop
        move.b  PAD_DATA, %d1
        not.w   %d1
        andi.w  #0x3F3F, %d1
        move.w  %d1, PAD_STATE

        move.w  #MODE_SHORT, %d0
        btst    #13, %d1                /* C */
        beq.s   1f
        move.w  #MODE_TALL, %d0
1:      move.w  %d0, VDP_CTRL

        btst    #10, %d1                /* LEFT */
        beq.s   1f
        subq.w  #1, SCROLL
1:      btst    #11, %d1                /* RIGHT */
        beq.s   1f
        addq.w  #1, SCROLL
1:      move.l  #0x7C000003, VDP_CTRL   /* VRAM 0xFC00: plane A's horizontal scroll */
        move.w  SCROLL, VDP_DATA

        move.l  #0x70060003, VDP_CTRL   /* VRAM 0xF006: the sprite's X */
        move.w  FRAME_COUNT + 2, %d0
        add.w   %d0, %d0
        andi.w  #0xFF, %d0
        addi.w  #128, %d0
        move.w  %d0, VDP_DATA

        btst    #12, %d1                /* B */
        beq.s   1f
        addq.w  #1, PROGRESS
1:      move.l  #0xC0020000, VDP_CTRL   /* CRAM 2: the backdrop colour */
        move.w  PROGRESS, %d0
        add.w   %d0, %d0
        andi.w  #0x0EEE, %d0
        move.w  %d0, VDP_DATA

        btst    #5, %d1                 /* START */
        beq.s   1f
        addq.w  #1, SAVE_TRIGGER
1:      btst    #4, %d1                 /* A */
        beq.s   1f
        addq.b  #1, RESTORE_TRIGGER
1:      movem.l (%sp)+, %d0-%d1
        rte

        vdp_tables 0                    /* a horizontal interrupt on every line */

patterns:
        .long 0x11111111, 0x12222221, 0x12333321, 0x12344321, 0x12344321, 0x12333321, 0x12222221, 0x11111111
        .long 0x00055000, 0x00566500, 0x05677650, 0x56788765, 0x56788765, 0x05677650, 0x00566500, 0x00055000
        .long 0x9ABCDEF9, 0xA0000000, 0xB0000000, 0xC0000000, 0xD0000000, 0xE0000000, 0xF0000000, 0x9ABCDEF9
        .long 0x30303030, 0x03030303, 0x30303030, 0x03030303, 0x40404040, 0x04040404, 0x40404040, 0x04040404

/* The Z80's program, assembled by hand (addresses on the left). */
z80_program:
        .byte 0xF3                      /* 0000 di */
        .byte 0x31, 0x00, 0x1E          /* 0001 ld sp,1E00h */
        .byte 0xED, 0x56                /* 0004 im 1 */
        .byte 0x06, 0x40                /* 0006 ld b,40h: wait for the FM chip to exist */
        .byte 0x10, 0xFE                /* 0008 1: djnz 1b */
        .byte 0x21, 0x00, 0x40          /* 000A ld hl,4000h (FM address port) */
        .byte 0x11, 0x80, 0x00          /* 000D ld de,0080h (register table) */
        .byte 0x06, (fm_table_end - fm_table) / 2 /* 0010 ld b,count */
        .byte 0x1A                      /* 0012 2: ld a,(de) */
        .byte 0x77                      /* 0013 ld (hl),a */
        .byte 0x13                      /* 0014 inc de */
        .byte 0x1A                      /* 0015 ld a,(de) */
        .byte 0x23                      /* 0016 inc hl */
        .byte 0x77                      /* 0017 ld (hl),a (FM data port) */
        .byte 0x2B                      /* 0018 dec hl */
        .byte 0x13                      /* 0019 inc de */
        .byte 0x10, 0xF6                /* 001A djnz 2b */
        .byte 0x3E, 0x90                /* 001C ld a,90h: PSG tone 0 at full volume */
        .byte 0x32, 0x11, 0x7F          /* 001E ld (7F11h),a */
        .byte 0x3E, 0x08                /* 0021 ld a,08h: its period's high bits */
        .byte 0x32, 0x11, 0x7F          /* 0023 ld (7F11h),a */
        .byte 0xFB                      /* 0026 ei */
        .byte 0x76                      /* 0027 3: halt */
        .byte 0x18, 0xFD                /* 0028 jr 3b */
        .space 0x38 - 0x2A
        .byte 0xF5                      /* 0038 push af */
        .byte 0x3A, 0x00, 0x1F          /* 0039 ld a,(1F00h) */
        .byte 0x3C                      /* 003C inc a */
        .byte 0x32, 0x00, 0x1F          /* 003D ld (1F00h),a */
        .byte 0xE6, 0x0F                /* 0040 and 0Fh */
        .byte 0xF6, 0x80                /* 0042 or 80h: tone 0, low bits of the period */
        .byte 0x32, 0x11, 0x7F          /* 0044 ld (7F11h),a */
        .byte 0xF1                      /* 0047 pop af */
        .byte 0xFB                      /* 0048 ei */
        .byte 0xED, 0x4D                /* 0049 reti */
        .space 0x80 - 0x4B
fm_table:                               /* 0080: register, value */
        .byte 0x22, 0x00, 0x27, 0x00, 0x28, 0x00
        .byte 0x30, 0x01, 0x34, 0x01, 0x38, 0x01, 0x3C, 0x01
        .byte 0x40, 0x18, 0x44, 0x18, 0x48, 0x18, 0x4C, 0x18
        .byte 0x50, 0x1F, 0x54, 0x1F, 0x58, 0x1F, 0x5C, 0x1F
        .byte 0x60, 0x00, 0x64, 0x00, 0x68, 0x00, 0x6C, 0x00
        .byte 0x70, 0x00, 0x74, 0x00, 0x78, 0x00, 0x7C, 0x00
        .byte 0x80, 0x0F, 0x84, 0x0F, 0x88, 0x0F, 0x8C, 0x0F
        .byte 0xA4, 0x22, 0xA0, 0x69, 0xB0, 0x07, 0xB4, 0xC0
        .byte 0x28, 0xF0
fm_table_end:
z80_program_end:

        .balign 2
rom_end:
