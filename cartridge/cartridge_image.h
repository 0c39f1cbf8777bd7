#pragma once

#include <cstdint>

// The game's cartridge image, built from cartridge/ and linked into the program's read-only data:
// 4 MiB in cartridge order (the byte at 68000 address A is cartridgeImage[A]).
extern "C" const uint8_t cartridgeImage[];
constexpr uint32_t kCartridgeImageSize = 0x400000;
