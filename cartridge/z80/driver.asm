; Farrowdell sound driver for the Z80.
;
; Loaded at 0000h by the 68000, which also writes the sound bank's 32 KiB block number into the
; mailbox before it starts the Z80. Everything the driver plays lives in that bank, seen through
; the window at 8000h: songs, FM patches, drum samples and PSG effects (built by cart-sound).
;
; Timing comes from the FM chip's timers, polled in the main loop with interrupts off:
;   timer A (about 8.9 kHz) paces the drum samples streamed to the DAC of channel 6,
;   timer B (about 119 Hz) is the base tick: mailbox, effects, and the music, whose tempo
;   divides the base tick with an 8-bit accumulator.
;
; Mailbox at 1FF0h, written by the 68000 while it holds the bus; the driver clears a request
; slot as soon as it has taken it:
;   1FF0h  music request: song number, 80h stop, 81h pause, 82h resume
;   1FF1h  effect request: effect number
;   1FF2h  sound bank block number (address / 8000h), low byte then high byte
;   1FF4h  counts base ticks, so the 68000 can see the driver running

	include "soundbank.inc"

mailbox:	equ 1FF0h
mb_music:	equ mailbox
mb_effect:	equ mailbox+1
mb_bank:	equ mailbox+2
mb_ticks:	equ mailbox+4

fm_addr1:	equ 4000h
fm_data1:	equ 4001h
fm_addr2:	equ 4002h
fm_data2:	equ 4003h
bank_reg:	equ 6000h
psg:		equ 7F11h

timers_run:	equ 0Fh		; both timers loaded, both flags enabled
timers_ack_a:	equ 1Fh
timers_ack_b:	equ 2Fh

; Channel record, one per music channel (five FM, then the drums).
ch_ptr:		equ 0		; stream pointer (2)
ch_wait:	equ 2		; ticks left of the current event
ch_gate:	equ 3		; key off this many ticks before the event ends
ch_volume:	equ 4		; attenuation added to the carriers
ch_patch:	equ 5		; current patch pointer (2)
ch_id:		equ 7		; channel within its part, 0 to 2
ch_part:	equ 8		; 0 part I, 1 part II, 80h the drums
ch_keycode:	equ 9		; channel code of the key on/off register
ch_active:	equ 10
ch_size:	equ 12
channel_count:	equ 6

	org 0000h
	di
	im 1
	ld sp,mailbox
	jp start

start:
	ld hl,(mb_bank)
	call bank_set
	ld hl,(8000h)
	ld (song_table),hl
	ld hl,(8002h)
	ld (patch_table),hl
	ld hl,(8004h)
	ld (drum_table),hl
	ld hl,(8006h)
	ld (sfx_table),hl

	; Channel records: fixed fields from the table, the rest cleared.
	ld ix,channels
	ld hl,channel_setup
	ld b,channel_count
init_channel:
	push bc
	ld b,ch_size
	push ix
	pop de
clear_channel:
	xor a
	ld (de),a
	inc de
	djnz clear_channel
	ld a,(hl)
	ld (ix+ch_id),a
	inc hl
	ld a,(hl)
	ld (ix+ch_part),a
	inc hl
	ld a,(hl)
	ld (ix+ch_keycode),a
	inc hl
	ld de,ch_size
	add ix,de
	pop bc
	djnz init_channel

	call silence_all
	ld a,22h		; no LFO
	ld c,0
	call fm_write1
	ld a,2Bh		; channel 6 plays the DAC
	ld c,80h
	call fm_write1
	ld a,2Ah
	ld c,80h
	call fm_write1
	ld a,0B6h		; DAC to both speakers
	ld c,0C0h
	call fm_write2
	ld a,24h
	ld c,timer_a_value/4
	call fm_write1
	ld a,25h
	ld c,timer_a_value&3
	call fm_write1
	ld a,26h
	ld c,timer_b_value
	call fm_write1
	ld a,27h
	ld c,timers_run
	call fm_write1

main_loop:
	call dac_poll
	ld a,(fm_addr1)
	and 2
	jr z,main_loop
	ld a,27h
	ld c,timers_ack_b
	call fm_write1
	call base_tick
	jr main_loop

; HL = block number: nine writes of one bit each, address bit 15 first.
bank_set:
	ld b,9
bank_bit:
	ld a,l
	ld (bank_reg),a
	srl h
	rr l
	djnz bank_bit
	ret

; HL = entry A (from 0) of the table of addresses at HL. Uses DE.
table_entry:
	add a,a
	ld e,a
	ld d,0
	add hl,de
	ld a,(hl)
	inc hl
	ld h,(hl)
	ld l,a
	ret

; FM register writes: A = register, C = value. The chip's busy flag is honoured.
fm_write1:
	push af
fm_wait1:
	ld a,(fm_addr1)
	rla
	jr c,fm_wait1
	pop af
	ld (fm_addr1),a
	ld a,c
	ld (fm_data1),a
	ret

fm_write2:
	push af
fm_wait2:
	ld a,(fm_addr1)
	rla
	jr c,fm_wait2
	pop af
	ld (fm_addr2),a
	ld a,c
	ld (fm_data2),a
	ret

; A = register base of a per-channel register, C = value, IX = channel.
chan_write:
	add a,(ix+ch_id)
	bit 0,(ix+ch_part)
	jr nz,fm_write2
	jr fm_write1

; ---- Drums -------------------------------------------------------------------------------------

; Plays the next drum sample if timer A has run out. Called from the main loop and between the
; channels of a music tick, so that a busy tick does not hold the drums up.
dac_poll:
	ld a,(fm_addr1)
	rrca
	ret nc
	ld a,27h
	ld c,timers_ack_a
	call fm_write1
dac_step:
	ld hl,(dac_left)
	ld a,h
	or l
	ret z
	dec hl
	ld (dac_left),hl
	ld hl,(dac_ptr)
	ld c,(hl)
	inc hl
	ld (dac_ptr),hl
	ld a,2Ah
	ld (fm_addr1),a
	ld a,c
	ld (fm_data1),a
	ret

; A = drum number + 1.
drum_start:
	dec a
	add a,a
	add a,a
	ld e,a
	ld d,0
	ld hl,(drum_table)
	add hl,de
	ld e,(hl)
	inc hl
	ld d,(hl)
	inc hl
	ld (dac_ptr),de
	ld e,(hl)
	inc hl
	ld d,(hl)
	ld (dac_left),de
	ret

; ---- Base tick ---------------------------------------------------------------------------------

base_tick:
	ld hl,mb_ticks
	inc (hl)
	ld a,(mb_music)
	or a
	jr z,no_music_request
	ld b,a
	xor a
	ld (mb_music),a
	ld a,b
	call music_request
no_music_request:
	ld a,(mb_effect)
	or a
	jr z,no_effect_request
	ld b,a
	xor a
	ld (mb_effect),a
	ld a,b
	call sfx_start
no_effect_request:
	call sfx_tick
	jp music_tick

music_request:
	cp 80h
	jr z,music_stop
	cp 81h
	jr z,music_pause
	cp 82h
	jr z,music_resume
	jp song_start

music_stop:
	ld hl,0
	ld (dac_left),hl
	xor a
	ld (song_loaded),a
music_pause:
	xor a
	ld (playing),a
	jp silence_fm

music_resume:
	ld a,(song_loaded)
	ld (playing),a
	ret

; ---- Music -------------------------------------------------------------------------------------

; A = song number (from 1).
song_start:
	push af
	call silence_fm
	pop af
	dec a
	ld hl,(song_table)
	call table_entry
	ld a,(hl)
	ld (tempo),a
	inc hl
	inc hl
	ld ix,channels
	ld b,channel_count
song_channel:
	ld e,(hl)
	inc hl
	ld d,(hl)
	inc hl
	ld (ix+ch_ptr),e
	ld (ix+ch_ptr+1),d
	ld a,d
	or e
	ld (ix+ch_active),a
	ld (ix+ch_wait),1
	ld (ix+ch_gate),0
	ld (ix+ch_volume),0
	ld (ix+ch_patch),0
	ld (ix+ch_patch+1),0
	ld de,ch_size
	add ix,de
	djnz song_channel
	ld a,0FFh		; the first tick plays at once
	ld (tempo_acc),a
	ld a,1
	ld (playing),a
	ld (song_loaded),a
	ret

music_tick:
	ld a,(playing)
	or a
	ret z
	ld hl,tempo_acc
	ld a,(tempo)
	add a,(hl)
	ld (hl),a
	ret nc
	ld ix,channels
	ld b,channel_count
music_channel:
	push bc
	call chan_tick
	call dac_poll
	pop bc
	ld de,ch_size
	add ix,de
	djnz music_channel
	ret

chan_tick:
	ld a,(ix+ch_active)
	or a
	ret z
	dec (ix+ch_wait)
	jr z,next_event
	ld a,(ix+ch_wait)
	cp (ix+ch_gate)
	ret nz
	bit 7,(ix+ch_part)
	ret nz
	jp key_off

next_event:
	ld l,(ix+ch_ptr)
	ld h,(ix+ch_ptr+1)
read_event:
	ld a,(hl)
	inc hl
	bit 7,a
	jr nz,command
	ld b,a
	ld a,(hl)
	inc hl
	ld (ix+ch_wait),a
	ld (ix+ch_ptr),l
	ld (ix+ch_ptr+1),h
	ld a,b
	bit 7,(ix+ch_part)
	jr nz,drum_event
	or a
	jp z,key_off
	push af
	call key_off
	pop af
	call set_freq
	jp key_on
drum_event:
	or a
	ret z
	jp drum_start

command:
	cp 0FFh
	jr z,cmd_jump
	cp 0FEh
	jr z,cmd_end
	ld c,(hl)
	inc hl
	cp 80h
	jr z,cmd_patch
	cp 81h
	jr z,cmd_volume
	cp 82h
	jr z,cmd_gate
	cp 84h
	jp nz,read_event
	ld (ix+ch_wait),c	; hold: the note sounds on
	ld (ix+ch_ptr),l
	ld (ix+ch_ptr+1),h
	ret
cmd_end:
	ld (ix+ch_active),0	; the last note has had its time
	bit 7,(ix+ch_part)
	ret nz
	jp key_off
cmd_jump:
	ld a,(hl)
	inc hl
	ld h,(hl)
	ld l,a
	jp read_event
cmd_gate:
	ld (ix+ch_gate),c
	jp read_event
cmd_volume:
	ld (ix+ch_volume),c
	push hl
	ld l,(ix+ch_patch)
	ld h,(ix+ch_patch+1)
	ld a,h
	or l
	call nz,load_patch
	pop hl
	jp read_event
cmd_patch:
	push hl
	ld a,c
	ld hl,(patch_table)
	call table_entry
	ld (ix+ch_patch),l
	ld (ix+ch_patch+1),h
	call key_off
	call load_patch
	pop hl
	jp read_event

; A = note: octave in the high nibble, semitone + 1 in the low nibble.
set_freq:
	ld b,a
	and 0Fh
	dec a
	add a,a
	ld e,a
	ld d,0
	ld hl,fnum_table
	add hl,de
	ld e,(hl)
	inc hl
	ld d,(hl)
	ld a,b
	rrca
	and 38h
	or d
	ld c,a
	ld a,0A4h
	call chan_write
	ld c,e
	ld a,0A0h
	jp chan_write

key_on:
	ld a,(ix+ch_keycode)
	or 0F0h
	ld c,a
	ld a,28h
	jp fm_write1

key_off:
	ld c,(ix+ch_keycode)
	ld a,28h
	jp fm_write1

; HL = patch: FEEDBACK_ALGO, the 28 operator registers from 30h to 9Ch in register order, then
; the carrier mask. Carriers take the channel's volume on top of their total level.
load_patch:
	push hl
	ld de,29
	add hl,de
	ld a,(hl)
	ld (carriers),a
	pop hl
	ld c,(hl)
	inc hl
	ld a,0B0h
	call chan_write
	ld d,30h
patch_register:
	ld c,(hl)
	inc hl
	ld a,d
	and 0F0h
	cp 40h
	jr nz,patch_write
	ld a,(carriers)
	rrca
	ld (carriers),a
	jr nc,patch_write
	ld a,c
	add a,(ix+ch_volume)
	cp 80h
	jr c,patch_level
	ld a,7Fh
patch_level:
	ld c,a
patch_write:
	ld a,d
	call chan_write
	ld a,d
	add a,4
	ld d,a
	cp 0A0h
	jr nz,patch_register
	ld a,0B4h
	ld c,0C0h
	jp chan_write

; Key off all five music channels.
silence_fm:
	ld ix,channels
	ld b,channel_count-1
silence_channel:
	call key_off
	ld de,ch_size
	add ix,de
	djnz silence_channel
	ret

silence_all:
	call silence_fm
	ld a,9Fh
	ld (psg),a
	ld a,0BFh
	ld (psg),a
	ld a,0DFh
	ld (psg),a
	ld a,0FFh
	ld (psg),a
	ret

; ---- PSG effects -------------------------------------------------------------------------------

; A = effect number (from 1): channel byte, then (attenuation, period) steps, FFh at the end.
sfx_start:
	push af
	call sfx_end
	pop af
	dec a
	ld hl,(sfx_table)
	call table_entry
	ld a,(hl)
	inc hl
	ld (sfx_channel),a
	ld (sfx_ptr),hl
	ld a,0FFh
	ld (sfx_noise),a
	ret

sfx_tick:
	ld hl,(sfx_ptr)
	ld a,h
	or l
	ret z
	ld a,(hl)
	cp 0FFh
	jr z,sfx_end
	ld b,a
	inc hl
	ld e,(hl)
	inc hl
	ld d,(hl)
	inc hl
	ld (sfx_ptr),hl
	ld a,(sfx_channel)
	rrca
	rrca
	rrca
	ld c,a			; channel in bits 6 and 5
	or 90h
	or b
	ld (psg),a
	ld a,(sfx_channel)
	cp 3
	jr z,sfx_noise_step
	ld a,e
	and 0Fh
	or 80h
	or c
	ld (psg),a
	ld a,e
	rrca
	rrca
	rrca
	rrca
	and 0Fh
	ld e,a
	ld a,d
	add a,a
	add a,a
	add a,a
	add a,a
	or e
	and 3Fh
	ld (psg),a
	ret
sfx_noise_step:
	ld a,(sfx_noise)	; rewriting the noise mode restarts the noise, so only on change
	cp e
	ret z
	ld a,e
	ld (sfx_noise),a
	and 07h
	or 0E0h
	ld (psg),a
	ret

sfx_end:
	ld hl,(sfx_ptr)
	ld a,h
	or l
	ret z
	ld hl,0
	ld (sfx_ptr),hl
	ld a,(sfx_channel)
	rrca
	rrca
	rrca
	or 9Fh
	ld (psg),a
	ret

; ---- Data --------------------------------------------------------------------------------------

; F-numbers of C to B in the FM chip's block 4 (A = 440 Hz), the same in every block.
fnum_table:
	dw 644, 682, 723, 766, 811, 859, 910, 964, 1021, 1082, 1146, 1214

; Per music channel: channel within its part, part, key on/off channel code.
channel_setup:
	db 0, 0, 0
	db 1, 0, 1
	db 2, 0, 2
	db 0, 1, 4
	db 1, 1, 5
	db 2, 80h, 6

song_table:	dw 0
patch_table:	dw 0
drum_table:	dw 0
sfx_table:	dw 0
tempo:		db 0
tempo_acc:	db 0
playing:	db 0
song_loaded:	db 0
carriers:	db 0
dac_ptr:	dw 0
dac_left:	dw 0
sfx_ptr:	dw 0
sfx_channel:	db 0
sfx_noise:	db 0
channels:	ds ch_size*channel_count, 0
driver_end:
