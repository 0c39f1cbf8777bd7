// The Z80's address map, shared with the 68000 through its Z80 window: 8 KB of RAM and its
// mirror, the FM chip's ports, the bank register, the VDP and PSG ports, and a 32 KB window into
// the 68000's address space. Both emulation threads come through here without the frame lock, so
// each access to the RAM, the bank register and the FM chip is indivisible on its own.
#include <atomic>

#include "console/bus/bus.h"
#include "console/sound_loop.h"
#include "console/sound/audio.h"
#include "console/vdp/vdp.h"
#include "console/z80/z80.h"

namespace {

// Base of the bank window in the 68000's space: address bits 15 to 23.
std::atomic<uint32_t> bankBase{0};
// The Z80's own writes through the bank window, counted twice each.
std::atomic<uint32_t> bankWriteCount{0};

constexpr uint16_t kRamMask = 0x1FFF;
constexpr uint32_t kBankMask = 0xFF8000;
constexpr uint32_t kWindowMask = 0x7FFF;
constexpr uint16_t kPortsBase = 0x7F00;
constexpr uint32_t kVdpPortCount = 0x20;
// Where the PSG answers among the VDP's ports.
constexpr uint32_t kPsgPortsFirst = 0x10;
constexpr uint32_t kPsgPortsEnd = 0x18;
// The bank window placed on the upper half of the 68000's Z80 area would lead every access back
// into the window itself, without end: that one base reads 0xFF and ignores writes.
constexpr uint32_t kBankOntoItself = 0xA08000;

std::atomic_ref<uint8_t> RamByte(uint16_t address) { return std::atomic_ref<uint8_t>(busZ80Ram()[address & kRamMask]); }

// A1 and A0 are address bits 1 and 0: the four ports repeat through 0x4000-0x5FFF. Whichever
// port is read gives the status. Without a chip the pins answer nothing and the byte that the
// status would have replaced, the address's low byte, is what the read returns. The chip's lock
// keeps each access whole against the other thread and against sample generation.
uint8_t FmRead(uint16_t address) {
  uint8_t value = static_cast<uint8_t>(address);
  audioFmRead(address & 3, &value);
  return value;
}

// Each write shifts the register right and brings bit 0 of the byte in at bit 23, so nine writes
// load address bits 15 to 23, the first supplying bit 15.
void ShiftBank(uint8_t value) {
  uint32_t base = bankBase.load(std::memory_order_relaxed);
  uint32_t next;
  do {
    next = ((base >> 1) | (value & 1u) << 23) & kBankMask;
  } while (!bankBase.compare_exchange_weak(base, next, std::memory_order_relaxed));
}

// Whether the bank window leads to memory that only plain reads and writes reach (ROM, work RAM);
// anywhere else the access may wait for the other thread (see SoundChipsLetGo).
bool BankIsPlain(uint32_t base) { return busTables().plainRead[base >> 16]; }

uint8_t ReadBank(uint16_t address) {
  const uint32_t base = bankBase.load(std::memory_order_relaxed);
  if (base == kBankOntoItself) return 0xFF;
  if (BankIsPlain(base)) return m68kReadByte(base | (address & kWindowMask));
  const SoundChipsLetGo letGo;
  return m68kReadByte(base | (address & kWindowMask));
}

void WriteBank(uint16_t address, uint8_t value) {
  const uint32_t base = bankBase.load(std::memory_order_relaxed);
  if (base == kBankOntoItself) return;
  if (BankIsPlain(base)) {
    m68kWriteByte(base | (address & kWindowMask), value);
  } else {
    const SoundChipsLetGo letGo;
    m68kWriteByte(base | (address & kWindowMask), value);
  }
}

// The Z80's own writes and the 68000's through its window differ in two places: the Z80's
// writes into the 68000's space are counted (see z80BankWriteCount), and its writes to the PSG
// land at its step in the sound frame (see soundZ80WritesPsg).
enum class Writer { kZ80, k68000 };

void WriteByte(uint16_t address, uint8_t value, Writer writer) {
  switch (address >> 13) {
    case 0:
    case 1:
      RamByte(address).store(value, std::memory_order_relaxed);
      return;
    case 2:
      audioFmWrite(address & 3, value);
      return;
    case 3: {
      const uint32_t port = address & 0xFF;
      if (address < 0x6100) {
        ShiftBank(value);
      } else if (address < kPortsBase || port >= kVdpPortCount) {
        return;
      } else if (writer == Writer::kZ80 && port >= kPsgPortsFirst && port < kPsgPortsEnd) {
        soundZ80WritesPsg(value);
      } else {
        const SoundChipsLetGo letGo;
        vdpWriteByte(port, value);  // VDP data and control ports, and the PSG at 0x11
      }
      return;
    }
    default:
      if (writer == Writer::k68000) {
        WriteBank(address, value);
        return;
      }
      {
        // Announced before and after; only the sound thread writes the count.
        const uint32_t count = bankWriteCount.load(std::memory_order_relaxed);
        bankWriteCount.store(count + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        WriteBank(address, value);
        bankWriteCount.store(count + 2, std::memory_order_release);
      }
      return;
  }
}

}  // namespace

uint8_t z80ReadByte(uint16_t address) {
  switch (address >> 13) {
    case 0:  // RAM
    case 1:  // its mirror
      return RamByte(address).load(std::memory_order_relaxed);
    case 2:
      return FmRead(address);
    case 3:  // bank register and ports: nothing to read
      return 0xFF;
    default:
      return ReadBank(address);
  }
}

void z80WriteByte(uint16_t address, uint8_t value) { WriteByte(address, value, Writer::kZ80); }

uint8_t z80ReadPort(uint16_t) { return 0xFF; }

// The 68000 sees the same map at 0xA00000; its reads of the bank register and ports give 0xFF
// there as well.
uint8_t z80WindowReadByte(uint16_t offset) { return z80ReadByte(offset); }
void z80WindowWriteByte(uint16_t offset, uint8_t value) { WriteByte(offset, value, Writer::k68000); }

Z80Memory z80ConsoleMemory() {
  constexpr uint32_t kRamAndMirrorEnd = 0x4000;
  return {z80ReadByte, z80WriteByte, busZ80Ram(), kRamMask, kRamAndMirrorEnd};
}

uint32_t z80BankWriteCount() {
  std::atomic_thread_fence(std::memory_order_acquire);
  return bankWriteCount.load(std::memory_order_acquire);
}

uint8_t z80BusRequestRead() { return z80.stopped.load(std::memory_order_acquire) != 0 ? 0 : 1; }

// The release ordering makes what the 68000 wrote into Z80 RAM before letting the Z80 run visible
// to the Z80's first fetches.
void z80BusRequestWrite(uint8_t value) { z80.stopped.store(value & 1, std::memory_order_release); }

void z80ResetWrite(uint8_t value) { z80.resetRequest.store(value & 1, std::memory_order_release); }
