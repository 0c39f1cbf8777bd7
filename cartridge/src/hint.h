#pragma once

/* The colour the horizontal interrupt writes next, in the 512 bytes above the stack
 * (cartridge.ld), which a short absolute address reaches. Included by C and by crt0.S. */
#ifdef __ASSEMBLER__
#define HINT_NEXT 0xFE00
#else
#define HINT_NEXT (*(volatile unsigned short *)0xFFFE00)
#endif
