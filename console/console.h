#pragma once

#include <cstdint>

// Builds the emulated console around a cartridge image (audio, both CPUs' decode tables, the bus,
// CPU resets). The image is read in place and must outlive the console.
bool consoleInit(const uint8_t* image, uint32_t length);
