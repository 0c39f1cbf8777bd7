#include "sound.h"

#include "assets.h"

/* Mailbox in Z80 RAM, shared with z80/driver.asm. */
#define MAILBOX 0x1FF0
#define MAILBOX_MUSIC (MAILBOX + 0)
#define MAILBOX_EFFECT (MAILBOX + 1)
#define MAILBOX_BANK (MAILBOX + 2)

static u8 pendingMusic;
static u8 pendingEffect;

static void busTake(void) {
  Z80_BUS_REQUEST = 0x0100;
  while (Z80_BUS_REQUEST & 0x0100) {
  }
}

static void busRelease(void) { Z80_BUS_REQUEST = 0; }

void soundInit(void) {
  Z80_BUS_REQUEST = 0x0100;
  Z80_RESET = 0x0100;
  while (Z80_BUS_REQUEST & 0x0100) {
  }
  for (u16 i = 0; i < (u16)(z80DriverEnd - z80Driver); ++i) Z80_RAM[i] = z80Driver[i];
  for (u16 i = MAILBOX; i < 0x2000; ++i) Z80_RAM[i] = 0;
  /* The driver selects the sound bank's 32 KiB block for its window at start-up. */
  u16 bank = (u32)soundBank >> 15;
  Z80_RAM[MAILBOX_BANK] = bank & 0xFF;
  Z80_RAM[MAILBOX_BANK + 1] = bank >> 8;
  Z80_RESET = 0;
  for (volatile u8 wait = 0; wait < 16; ++wait) {
  }
  Z80_RESET = 0x0100;
  busRelease();
}

void soundMusic(u8 request) { pendingMusic = request; }

void soundEffect(u8 effect) {
  if (effect > pendingEffect) pendingEffect = effect;
}

void soundUpdate(void) {
  if (!pendingMusic && !pendingEffect) return;
  busTake();
  /* The driver clears a slot once it has taken the request; a full slot waits a frame. */
  if (pendingMusic && Z80_RAM[MAILBOX_MUSIC] == 0) {
    Z80_RAM[MAILBOX_MUSIC] = pendingMusic;
    pendingMusic = 0;
  }
  if (pendingEffect && Z80_RAM[MAILBOX_EFFECT] == 0) {
    Z80_RAM[MAILBOX_EFFECT] = pendingEffect;
    pendingEffect = 0;
  }
  busRelease();
}
