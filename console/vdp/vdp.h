#pragma once

#include <atomic>
#include <cstdint>

#include "console/picture.h"
#include "console/spin_lock.h"
#include "console/vdp/vdp_caches.h"
#include "console/vdp/vdp_state.h"

struct Console;

// The console's VDP: its state, the lock its users share, the beam position the line loop
// publishes, and the line renderer with its picture.
struct Vdp {
  VdpState state;
  // Taken around every port access that reaches the state and around every rendered line: the
  // Z80 thread writes the ports too, and a byte access must never land in the middle of another.
  // Recursive, because a DMA reads the 68000 bus, which can lead back into the VDP's own ports. A
  // spin lock: every hold is short (a port access, a line, a transfer) and nearly always
  // uncontended, and a mutex's lock and release cost the line loop and the port accesses more
  // than that.
  RecursiveSpinLock lock;
  // Line in the high half, position within the line in the low half: one store publishes both,
  // so a status read never sees the line of one moment with the position of another.
  std::atomic<uint64_t> beam{0};
  VdpRenderer renderer;
};

// Port space of the VDP (offsets 0 to 31). Safe to call from both emulation threads.
uint8_t vdpReadByte(Console& console, uint32_t offset);
void vdpWriteByte(Console& console, uint32_t offset, uint8_t value);

// The VDP memory at the current address register, chosen by the access code: the direct pointer
// of the VDP banks of the 68000 map. Null for any code other than VRAM, VSRAM or CRAM.
const uint8_t* vdpDmaPointer(Console& console);

// Makes the renderer rebuild its colours before the next line.
void vdpMarkPaletteChanged(Console& console);

// Register file, read directly by the 68000 interrupt logic (0, 1) and the line loop (1, 10).
uint8_t vdpRegister(const Console& console, uint32_t index);

// The line loop publishes the beam position: the blanking flags of the status word and the HV
// counter follow it.
void vdpSetBeam(Console& console, uint32_t line, uint32_t position);

// Line renderer: clears the sprite line buffer at the start of a frame; draws display line y.
void vdpClearSpriteLine(Console& console);
void vdpRenderLine(Console& console, uint32_t y);

// After the VDP's state was replaced whole (a snapshot loaded): the renderer trusts nothing it
// read from the VRAM before, and its colours are those of the new CRAM.
void vdpStateReplaced(Console& console);

// The picture as the lines drawn so far left it, with the display's width and lines and the
// backdrop colour as the registers now give them. Read between 68000 frames.
ConsolePicture vdpPicture(Console& console);
