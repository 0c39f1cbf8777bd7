/* A cartridge that breaks each rule the headless runner's --strict holds a program to, at known
 * places, and keeps each rule once as well, which must go unreported:
 *   0x204  a word read at an odd address
 *   0x20A  a long write at an odd address
 *   0x218  twenty word reads at odd addresses, in a loop
 *          a byte read of Z80 RAM without the Z80 bus, then a byte write with it
 *          a DMA from 0x01FF00 that crosses the 128 KiB boundary, then one from 0x010000 that
 *          does not
 * Then it waits. */

        .include "test_cartridge.inc"

        .text
        cartridge_header "FARROWDELL STRICT CHECK TEST ROM"
start:
        move.w  #0x2700, %sr
        move.w  0xFF0001, %d0
        move.l  %d0, 0xFF0003
        lea     0xFF0101, %a0
        moveq   #20 - 1, %d7
1:      move.w  (%a0), %d1
        dbra    %d7, 1b

        move.b  Z80_RAM, %d0
        move.w  #0x0100, Z80_BUS_REQUEST
2:      btst    #0, Z80_BUS_REQUEST
        bne.s   2b
        move.b  %d0, Z80_RAM + 1
        move.w  #0, Z80_BUS_REQUEST

        set_up_vdp
        move.w  #0x8134, VDP_CTRL       /* display off: the transfers take the blank's access slots */
        move.w  #0x9300, VDP_CTRL       /* 0x100 words */
        move.w  #0x9401, VDP_CTRL
        move.w  #0x9580, VDP_CTRL       /* from 0x01FF00 */
        move.w  #0x96FF, VDP_CTRL
        move.w  #0x9700, VDP_CTRL
        move.l  #0x40000080, VDP_CTRL   /* to VRAM 0 */
        move.w  #0x9500, VDP_CTRL       /* from 0x010000 */
        move.w  #0x9680, VDP_CTRL
        move.l  #0x40000080, VDP_CTRL
3:      bra.s   3b

hint:
vint:
ignore:
        rte

        vdp_tables 0xFF

z80_program:
z80_program_end:

        .org 0x20200
rom_end:
