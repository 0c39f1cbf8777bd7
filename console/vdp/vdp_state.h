#pragma once

#include <array>
#include <cstdint>

#include "console/spin_lock.h"

constexpr uint32_t kVdpVramSize = 65536;
constexpr uint32_t kVdpCramSize = 128;
constexpr uint32_t kVdpVsramSize = 80;
constexpr uint32_t kVdpRegisterCount = 32;

// Address masks of word accesses. VSRAM is addressed by bits 6 and 3..1 only, so its 80 bytes
// are reached through 0x4E and addresses 0x10 to 0x3E fold onto 0x00 to 0x0E.
constexpr uint32_t kVramWordMask = 0xFFFE;
constexpr uint32_t kCramWordMask = 0x7E;
constexpr uint32_t kVsramWordMask = 0x4E;

// Access codes (CD5..CD0). The DMA bit stays part of the decoded code, so a data-port access
// under a DMA code matches none of the plain codes; the one exception is the armed fill.
constexpr uint32_t kAccessVramRead = 0x00;
constexpr uint32_t kAccessVramWrite = 0x01;
constexpr uint32_t kAccessCramWrite = 0x03;
constexpr uint32_t kAccessVsramRead = 0x04;
constexpr uint32_t kAccessVsramWrite = 0x05;
constexpr uint32_t kAccessCramRead = 0x08;
constexpr uint32_t kAccessDma = 0x20;
constexpr uint32_t kAccessVramFill = kAccessDma | kAccessVramWrite;

// When each 1 KB page of VRAM was last written, on a clock of VRAM writes that only goes forward,
// so that the renderer can tell whether what it read from a page some time ago still holds. A
// state that is made, copied or assigned, or whose VRAM was replaced whole (Renew), counts every
// page as written at that moment, so no reading from before it is trusted; the stamps are
// bookkeeping, not part of the state's value. VRAM is written through vdpStoreVramWord, the DMA
// and the fill, which stamp what they write. Written under the VDP's lock, like the VRAM itself.
class VramWriteStamps {
 public:
  static constexpr uint32_t kPageShift = 10;
  static constexpr uint32_t kPages = kVdpVramSize >> kPageShift;

  VramWriteStamps() { Renew(); }
  VramWriteStamps(const VramWriteStamps&) { Renew(); }
  // The clock is this object's own and goes on from where it was.
  VramWriteStamps& operator=(const VramWriteStamps&) {
    Renew();
    return *this;
  }
  bool operator==(const VramWriteStamps&) const { return true; }

  // The clock now: a reading taken before a page's stamp came before the write.
  uint64_t Now() const { return clock_; }
  // Starts a write, which then stamps each address it changes.
  void Tick() { ++clock_; }
  void Stamp(uint32_t address) { pages_[(address & (kVdpVramSize - 1)) >> kPageShift] = clock_; }
  uint64_t Of(uint32_t page) const { return pages_[page]; }
  // Every page written now.
  void Renew() {
    Tick();
    pages_.fill(clock_);
  }

 private:
  uint64_t clock_ = 0;
  std::array<uint64_t, kPages> pages_;
};

// Everything the ports maintain and the renderer reads. Zero at start-up, with the palette
// marked changed so that the renderer builds its cache before the first line.
struct VdpState {
  std::array<uint8_t, kVdpVramSize> vram{};
  std::array<uint8_t, kVdpCramSize> cram{};
  std::array<uint8_t, kVdpVsramSize> vsram{};
  std::array<uint8_t, kVdpRegisterCount> registers{};
  bool paletteChanged = true;
  uint32_t commandLatch = 0;  // first command word in bits 31..16, second in 15..0
  uint32_t accessCode = 0;
  uint32_t address = 0;  // grows freely; every use masks it to the memory it reaches
  bool writePending = false;
  bool registerWrite = false;
  uint16_t readBuffer = 0;
  uint16_t writeLatch = 0;
  VramWriteStamps vramWrites;

  bool operator==(const VdpState&) const = default;

  // Register fields this VDP acts on.
  bool displayEnabled() const { return registers[1] & 0x40; }
  bool dmaEnabled() const { return registers[1] & 0x10; }
  bool wideMode() const { return registers[12] & 0x01; }
  uint32_t displayWidth() const { return wideMode() ? 320 : 256; }
  uint32_t autoIncrement() const { return registers[15]; }
  uint32_t dmaLength() const { return registers[20] * 256u + registers[19]; }
  uint32_t dmaSourceWord() const { return (registers[23] & 0x7Fu) * 65536u + registers[22] * 256u + registers[21]; }
  // Register 23 bit 7: the DMA command arms a fill instead of pulling words from the 68000.
  bool dmaFillMode() const { return registers[23] & 0x80; }
};

// Word stores shared by the data port and the DMA; the caller holds the VDP's lock.
void vdpStoreVramWord(VdpState& state, uint32_t address, uint16_t word);
void vdpStoreCramWord(VdpState& state, uint32_t address, uint16_t word);

struct Console;

// Runs when a command is complete: the 68000-to-VDP transfer, if the command asks for one. The
// source is read through the console's bus.
void vdpStartDma(Console& console, VdpState& state);
// The data-port write while a fill is armed.
void vdpFill(VdpState& state);
