#pragma once

/* The contract between the cartridge program and whatever runs it: the fixed places in work RAM
 * and in the image where one side leaves what the other reads. The cartridge's C, its assembly
 * and linker script, and the host's C++ all include this one file, so it holds nothing but
 * integer constants (no suffixes, no casts, no types). Addresses are 68000 addresses; words and
 * longs are big-endian at even addresses. The cartridge's structs that lay these places out
 * check their offsets against the ones here at compile time. */

/* Work RAM below this address is the contract's; the compiler's data and the stack lie above. */
#define CONTRACT_RAM_END 0xFF3000

/* The fault report that the exception handlers write before the screen turns red. */
#define FAULT_REPORT_ADDRESS 0xFF0000
#define FAULT_MARK 0x43525348 /* long at +0: 'CRSH' */
#define FAULT_VECTOR 0x04     /* word: the vector's address */
#define FAULT_SR 0x06         /* word: the status register */
#define FAULT_PC 0x08         /* long: the program counter */

/* The status block (the cartridge's GameStatus): what the game is doing, for debuggers and the
 * tools and tests that play the cartridge. Offsets from its start; positions are in pixels within
 * the level. */
#define STATUS_ADDRESS 0xFF0010
#define STATUS_SCENE 0x00         /* byte: SCENE_ below */
#define STATUS_LEVEL 0x01         /* byte: the level on screen or last played */
#define STATUS_CAMERA_X 0x02      /* word */
#define STATUS_CAMERA_Y 0x04      /* word */
#define STATUS_HERO_X 0x06        /* word: the middle of the hero's feet */
#define STATUS_HERO_Y 0x08        /* word */
#define STATUS_HEARTS 0x0A        /* byte */
#define STATUS_INVULNERABLE 0x0B  /* byte: frames the hero cannot be hurt for */
#define STATUS_STOMPS 0x0C        /* byte: enemies stomped */
#define STATUS_HURTS 0x0D         /* byte: hearts lost to enemies and pits */
#define STATUS_RETURNS 0x0E       /* byte: times put back at the last lit lantern */
#define STATUS_GUARDIAN_HITS 0x0F /* byte: stomps on the last level's guardian */
#define STATUS_PLAY_FRAMES 0x10   /* word: frames of play since the level began, less the pause */
#define STATUS_REFUSALS 0x12      /* byte: passwords refused since power-on */
#define STATUS_MENU 0x13          /* byte: the title's choice, the password slot */
#define STATUS_CLEARED 0x14       /* byte: 1 once the great lantern is lit */
#define STATUS_GUARDIAN 0x15      /* byte: GUARDIAN_ below */
#define STATUS_FOOTING 0x16       /* byte: 1 while the hero stands on something */

#define SCENE_BOOT 1
#define SCENE_TITLE 2
#define SCENE_INTRO 3
#define SCENE_LEVEL 4
#define SCENE_DEMO 5
#define SCENE_CLEAR 6
#define SCENE_ENDING 7
#define SCENE_PASSWORD 8

#define GUARDIAN_NONE 0 /* none in the level, or not woken yet */
#define GUARDIAN_FIGHTING 1
#define GUARDIAN_BEATEN 2

/* The save interface. The game asks for a save by changing the save trigger word, and for its
 * progress back by changing either load trigger byte; the host then copies the places below into
 * its save slot, or back from it. */
#define SAVE_TRIGGER_ADDRESS 0xFF2E5A   /* word */
#define LOAD_TRIGGER_ADDRESS 0xFF2E58   /* byte; the game changes this one */
#define LOAD_TRIGGER_B_ADDRESS 0xFF2E59 /* byte; the host answers a change of it too */

/* What a save slot holds. */
#define GAME_STATE_ADDRESS 0xFF2A00 /* the game state block (the cartridge's GameState) */
#define GAME_STATE_SIZE 896         /* to 0xFF2D7F */
#define PASSWORD_ADDRESS 0xFF29F4       /* long: four letters, the first in the high byte */
#define SAVE_VERSION_ADDRESS 0xFF29FC   /* word */
#define FIREFLIES_ACT_ADDRESS 0xFF2E08  /* word: fireflies gathered in the level */
#define FIREFLIES_GAME_ADDRESS 0xFF2E0C /* word: fireflies gathered in the game */
#define LEVEL_RECORD_ADDRESS 0xFF0FCA   /* long: the record of the level being played */

/* Offsets in the game state block. */
#define GAME_STATE_MAGIC 0x00        /* long */
#define GAME_STATE_LEVEL 0x04        /* word: the level being played */
#define GAME_STATE_CHECKPOINT_X 0x06 /* word: where the hero stood at the last lantern; 0: the start */
#define GAME_STATE_CHECKPOINT_Y 0x08 /* word */
#define GAME_STATE_LANTERNS 0x0A     /* word: one bit per lantern lit */
#define GAME_STATE_COLLECTED 0x0C    /* 16 bytes: one bit per object of the level taken */
#define GAME_STATE_CLEARED 0x1C      /* word: levels cleared */

/* In the image: one long record address per level index, and in each record its index, so that a
 * save keeps the index and outlives level data moving within the image. */
#define LEVEL_TABLE_ADDRESS 0x034146
#define LEVEL_RECORD_INDEX 0x65 /* byte */
