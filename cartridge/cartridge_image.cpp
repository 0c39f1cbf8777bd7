#include "cartridge/cartridge_image.h"

// The assembler pulls the built image in as it stands; the build makes this file depend on it.
__asm__(".section .rodata\n"
        ".global cartridgeImage\n"
        ".type cartridgeImage, @object\n"
        ".balign 16\n"
        "cartridgeImage:\n"
        ".incbin \"" FARROWDELL_CARTRIDGE_IMAGE_PATH "\"\n"
        ".size cartridgeImage, . - cartridgeImage\n"
        ".previous\n");
