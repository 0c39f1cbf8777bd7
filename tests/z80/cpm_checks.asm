; A CP/M program of known-answer checks for the Z80 runner: each check computes a 16-bit
; result with a few instructions and compares it with the value worked out by hand from the
; instruction set's definition, printing "<name> ok" or "<name> ERROR"; then "done" and a
; warm boot. Flag results keep S, Z, H, P/V, N and C only (mask 0xD7).

bdos:   equ 5
flags:  equ 0xD7

        org 0x100
        ld sp,(6)

        ; DAA after a BCD addition: 15 + 27 = 42, H from the low digit's correction.
        ld a,0x15
        add a,0x27
        daa
        call afmasked
        ld de,0x4214
        ld bc,name_daa_add
        call check

        ; DAA with a decimal carry: 99 + 01 = 00, carry out.
        ld a,0x99
        add a,0x01
        daa
        call afmasked
        ld de,0x0055
        ld bc,name_daa_carry
        call check

        ; DAA after a BCD subtraction: 42 - 15 = 27.
        ld a,0x42
        sub 0x15
        daa
        call afmasked
        ld de,0x2706
        ld bc,name_daa_sub
        call check

        ; LDIR copies "HELLO"; the word at offset 3 is "LO".
        ld hl,hello
        ld de,buffer
        ld bc,5
        ldir
        ld hl,(buffer+3)
        ld de,0x4F4C
        ld bc,name_ldir
        call check

        ; LDDR copies the same bytes from the top down; DE ends one below the buffer.
        ld hl,hello+4
        ld de,buffer+0x14
        ld bc,5
        lddr
        ex de,hl
        ld de,buffer+0x0F
        ld bc,name_lddr
        call check

        ; CPIR stops on the 'x' of "abcxdef" with three bytes left.
        ld hl,letters
        ld bc,7
        ld a,'x'
        cpir
        push bc
        pop hl
        ld de,3
        ld bc,name_cpir
        call check

        ; CPDR from the end finds the 'c' with two bytes left.
        ld hl,letters+6
        ld bc,7
        ld a,'c'
        cpdr
        push bc
        pop hl
        ld de,2
        ld bc,name_cpdr
        call check

        ; 123 x 45 by shift and add: 5535.
        ld hl,0
        ld de,123
        ld a,45
        ld b,8
mul:    add hl,hl
        rlca
        jr nc,mulnext
        add hl,de
mulnext: djnz mul
        ld de,5535
        ld bc,name_mul
        call check

        ; RLC (IX+5) turns 0x81 into 0x03 with the carry set and even parity.
        ld ix,buffer
        ld (ix+5),0x81
        rlc (ix+5)
        ld a,(ix+5)
        call afmasked
        ld de,0x0305
        ld bc,name_index
        call check

        ; AND leaving 0x03 (two one bits) sets P/V; leaving 0x07 clears it.
        ld a,0x0F
        and 0x03
        call afmasked
        ld de,0x0314
        ld bc,name_parity_even
        call check
        ld a,0x0F
        and 0x07
        call afmasked
        ld de,0x0710
        ld bc,name_parity_odd
        call check

        ; SBC HL,DE with the carry in: 0x1000 - 0x0001 - 1.
        ld hl,0x1000
        ld de,0x0001
        scf
        sbc hl,de
        ld de,0x0FFE
        ld bc,name_sbc
        call check

        ; NEG of 1: 0xFF with S, H, N and C.
        ld a,1
        neg
        call afmasked
        ld de,0xFF93
        ld bc,name_neg
        call check

        ; RLD rotates the digits of A's low half and (HL).
        ld hl,buffer
        ld (hl),0x34
        ld a,0x12
        rld
        ld l,(hl)
        ld h,a
        ld de,0x1342
        ld bc,name_rld
        call check

        ; SRA (HL) keeps the sign bit: 0x85 becomes 0xC2.
        ld hl,buffer
        ld (hl),0x85
        sra (hl)
        ld l,(hl)
        ld h,0
        ld de,0x00C2
        ld bc,name_sra
        call check

        ; SLL B (CB 30) shifts a 1 into bit 0: 0x40 becomes 0x81.
        ld b,0x40
        db 0xCB,0x30
        ld l,b
        ld h,0
        ld de,0x0081
        ld bc,name_sll
        call check

        ; INIR with nothing on the port fills three bytes with 0xFF and ends with B = 0.
        ld hl,buffer
        ld (hl),0
        ld b,3
        ld c,0x10
        inir
        ld hl,(buffer+1)
        ld l,b
        ld de,0xFF00
        ld bc,name_inir
        call check

        ; EX (SP),HL swaps HL with the top of the stack.
        ld hl,0x1234
        push hl
        ld hl,0x5678
        ex (sp),hl
        pop de
        ld a,h
        xor d
        ld h,a
        ld de,0x4434
        ld bc,name_ex_sp
        call check

        ld de,done
        ld c,9
        call bdos
        jp 0

; HL := A and the flags S, Z, H, P/V, N and C.
afmasked:
        push af
        pop hl
        ld a,l
        and flags
        ld l,a
        ret

; Prints the name at BC, then " ok" when HL = DE, else " ERROR".
check:
        push hl
        push de
        ld d,b
        ld e,c
        ld c,9
        call bdos
        pop de
        pop hl
        or a
        sbc hl,de
        ld de,ok
        jr z,checkprint
        ld de,error
checkprint:
        ld c,9
        jp bdos

ok:     db " ok", 13, 10, "$"
error:  db " ERROR", 13, 10, "$"
done:   db "done", 13, 10, "$"
hello:  db "HELLO"
letters: db "abcxdef"
name_daa_add: db "daa add$"
name_daa_carry: db "daa carry$"
name_daa_sub: db "daa sub$"
name_ldir: db "ldir$"
name_lddr: db "lddr$"
name_cpir: db "cpir$"
name_cpdr: db "cpdr$"
name_mul: db "multiply$"
name_index: db "rlc (ix+d)$"
name_parity_even: db "parity even$"
name_parity_odd: db "parity odd$"
name_sbc: db "sbc hl$"
name_neg: db "neg$"
name_rld: db "rld$"
name_sra: db "sra (hl)$"
name_sll: db "sll b$"
name_inir: db "inir$"
name_ex_sp: db "ex (sp),hl$"
buffer: ds 32
