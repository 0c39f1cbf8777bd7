// Placeholder VDP until the VDP lands. Deleted by the VDP work.
#include "console/vdp/vdp.h"

uint8_t vdpReadByte(uint32_t) { return 0xFF; }
void vdpWriteByte(uint32_t, uint8_t) {}
const uint8_t* vdpDmaPointer() { return nullptr; }
void vdpMarkPaletteChanged() {}
uint8_t vdpRegister(uint32_t) { return 0; }
void vdpSetBeam(uint32_t, uint32_t) {}
void vdpClearSpriteLine() {}
void vdpRenderLine(uint32_t) {}
const uint32_t* vdpFrameBuffer() { return nullptr; }
