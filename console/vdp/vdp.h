#pragma once

#include <cstdint>

// Port space of the VDP (offsets 0 to 31). Safe to call from both emulation threads.
uint8_t vdpReadByte(uint32_t offset);
void vdpWriteByte(uint32_t offset, uint8_t value);

// The VDP memory at the current address register, chosen by the access code: the direct pointer
// of the VDP banks of the 68000 map. Null for any code other than VRAM, VSRAM or CRAM.
const uint8_t* vdpDmaPointer();

// Makes the renderer rebuild its palette cache before the next line.
void vdpMarkPaletteChanged();

// Register file, read directly by the 68000 interrupt logic (0, 1) and the line loop (1, 10).
uint8_t vdpRegister(uint32_t index);

// The line loop publishes the beam position: the blanking flags of the status word and the HV
// counter follow it.
void vdpSetBeam(uint32_t line, uint32_t position);

// Line renderer: clears the sprite line buffer at the start of a frame; draws display line y.
void vdpClearSpriteLine();
void vdpRenderLine(uint32_t y);

// The frame buffer: 1824 x 1048 pixels, 0x00RRGGBB, the 912 x 524 console canvas at 2 x 2 scale
// with the active display at canvas (128, 128). Read under the frame lock.
constexpr uint32_t kFrameBufferWidth = 1824;
constexpr uint32_t kFrameBufferHeight = 1048;
const uint32_t* vdpFrameBuffer();
