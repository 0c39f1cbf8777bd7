/* What gcc calls behind the program's back: 32-bit multiply and divide (the 68000 only has 16-bit
 * ones) and the block copies it emits for structure assignments. Debian's libgcc is built for
 * the 68020 and cannot be used. */

        .text
        .global __mulsi3, __udivsi3, __umodsi3, __divsi3, __modsi3, memcpy, memset

/* a * b mod 2^32 = a.lo * b.lo + ((a.hi * b.lo + a.lo * b.hi) << 16) */
__mulsi3:
        move.w  4(sp),d0
        mulu.w  10(sp),d0
        move.w  8(sp),d1
        mulu.w  6(sp),d1
        add.w   d1,d0
        swap    d0
        clr.w   d0
        move.w  6(sp),d1
        mulu.w  10(sp),d1
        add.l   d1,d0
        rts

/* udivmod: d0 = d0 / d1, d1 = d0 % d1 (unsigned). Keeps every other register. */
udivmod:
        movem.l d2-d3,-(sp)
        cmp.l   #0xFFFF,d1
        bhi.s   2f
        /* A 16-bit divisor: two chained divu, high word first. */
        move.l  d0,d2
        clr.w   d2
        swap    d2
        divu.w  d1,d2
        move.w  d2,d3
        move.w  d0,d2
        divu.w  d1,d2
        move.w  d3,d0
        swap    d0
        move.w  d2,d0
        clr.w   d2
        swap    d2
        move.l  d2,d1
        movem.l (sp)+,d2-d3
        rts
        /* A wider divisor: shift and subtract, one quotient bit per step. */
2:      move.l  d0,d2
        move.l  d1,d3
        moveq   #0,d1
        moveq   #31,d0
3:      add.l   d2,d2
        addx.l  d1,d1
        bcs.s   4f
        cmp.l   d3,d1
        bcs.s   5f
4:      sub.l   d3,d1
        addq.l  #1,d2
5:      dbf     d0,3b
        move.l  d2,d0
        movem.l (sp)+,d2-d3
        rts

__udivsi3:
        move.l  4(sp),d0
        move.l  8(sp),d1
        bsr     udivmod
        rts

__umodsi3:
        move.l  4(sp),d0
        move.l  8(sp),d1
        bsr     udivmod
        move.l  d1,d0
        rts

/* Signed forms: the quotient is negative when the signs differ, the remainder takes the
 * dividend's sign. */
__divsi3:
        move.l  d2,-(sp)
        move.l  8(sp),d0
        move.l  12(sp),d1
        move.l  d0,d2
        eor.l   d1,d2
        tst.l   d0
        bpl.s   1f
        neg.l   d0
1:      tst.l   d1
        bpl.s   2f
        neg.l   d1
2:      bsr     udivmod
        tst.l   d2
        bpl.s   3f
        neg.l   d0
3:      move.l  (sp)+,d2
        rts

__modsi3:
        move.l  8(sp),d1
        bpl.s   1f
        neg.l   d1
1:      move.l  4(sp),d0
        bpl.s   2f
        neg.l   d0
        bsr     udivmod
        move.l  d1,d0
        neg.l   d0
        rts
2:      bsr     udivmod
        move.l  d1,d0
        rts

/* Both return the destination, in d0 and in a0: this ABI returns pointers in a0. */
memcpy:
        movea.l 4(sp),a0
        movea.l 8(sp),a1
        move.l  12(sp),d1
        bra.s   2f
1:      move.b  (a1)+,(a0)+
2:      subq.l  #1,d1
        bcc.s   1b
        move.l  4(sp),d0
        movea.l d0,a0
        rts

memset:
        movea.l 4(sp),a0
        move.l  8(sp),d0
        move.l  12(sp),d1
        bra.s   2f
1:      move.b  d0,(a0)+
2:      subq.l  #1,d1
        bcc.s   1b
        move.l  4(sp),d0
        movea.l d0,a0
        rts
