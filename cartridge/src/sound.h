#pragma once

#include "hw.h"
#include "soundbank.h"

/* Requests to the Z80 sound driver, sent through its mailbox once per frame. */
#define MUSIC_STOP 0x80
#define MUSIC_PAUSE 0x81
#define MUSIC_RESUME 0x82

void soundInit(void);
void soundMusic(u8 request);   /* a song number or one of the MUSIC_ requests */
void soundEffect(u8 effect);   /* of two effects in one frame the later-defined one plays */
void soundUpdate(void);
