// The Z80's address map, shared with the 68000 through its Z80 window: 8 KB of RAM and its
// mirror, the FM chip's ports, the bank register, the VDP and PSG ports, and a 32 KB window into
// the 68000's address space. Both emulation threads come through here without the frame lock, so
// each access to the RAM, the bank register and the FM chip is indivisible on its own.
#include <atomic>

#include "console/console.h"

namespace {

constexpr uint16_t kRamMask = 0x1FFF;
constexpr uint32_t kRamAndMirrorEnd = 0x4000;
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

std::atomic_ref<uint8_t> RamByte(Console& console, uint16_t address) {
  return std::atomic_ref<uint8_t>(console.z80Map.ram[address & kRamMask]);
}

// A1 and A0 are address bits 1 and 0: the four ports repeat through 0x4000-0x5FFF. Whichever
// port is read gives the status. Without a chip the pins answer nothing and the byte that the
// status would have replaced, the address's low byte, is what the read returns. The chip's lock
// keeps each access whole against the other side and against sample generation.
uint8_t FmRead(Console& console, ConsoleSide side, uint16_t address) {
  uint8_t value = static_cast<uint8_t>(address);
  audioFmRead(console, side, address & 3, &value);
  return value;
}

// Each write shifts the register right and brings bit 0 of the byte in at bit 23, so nine writes
// load address bits 15 to 23, the first supplying bit 15.
void ShiftBank(Console& console, uint8_t value) {
  std::atomic<uint32_t>& bankBase = console.z80Map.bankBase;
  uint32_t base = bankBase.load(std::memory_order_relaxed);
  uint32_t next;
  do {
    next = ((base >> 1) | (value & 1u) << 23) & kBankMask;
  } while (!bankBase.compare_exchange_weak(base, next, std::memory_order_relaxed));
}

// Whether the bank window leads to memory that only plain reads and writes reach (ROM, work RAM);
// anywhere else the Z80's access may wait for the 68000 side (see SoundChipsLetGo).
bool BankIsPlain(const Console& console, uint32_t base) { return console.bus.tables.plainRead[base >> 16]; }

uint8_t ReadBank(Console& console, ConsoleSide side, uint16_t address) {
  const uint32_t base = console.z80Map.bankBase.load(std::memory_order_relaxed);
  if (base == kBankOntoItself) return 0xFF;
  if (side == ConsoleSide::kM68k || BankIsPlain(console, base)) return busReadByte(console, base | (address & kWindowMask));
  const SoundChipsLetGo letGo(console);
  return busReadByte(console, base | (address & kWindowMask));
}

void WriteBank(Console& console, ConsoleSide side, uint16_t address, uint8_t value) {
  const uint32_t base = console.z80Map.bankBase.load(std::memory_order_relaxed);
  if (base == kBankOntoItself) return;
  if (side == ConsoleSide::kM68k || BankIsPlain(console, base)) {
    busWriteByte(console, base | (address & kWindowMask), value);
  } else {
    const SoundChipsLetGo letGo(console);
    busWriteByte(console, base | (address & kWindowMask), value);
  }
}

uint8_t ReadByte(Console& console, ConsoleSide side, uint16_t address) {
  switch (address >> 13) {
    case 0:  // RAM
    case 1:  // its mirror
      return RamByte(console, address).load(std::memory_order_relaxed);
    case 2:
      return FmRead(console, side, address);
    case 3:  // bank register and ports: nothing to read
      return 0xFF;
    default:
      return ReadBank(console, side, address);
  }
}

// The Z80's own writes and the 68000's through its window differ in two more places: the Z80's
// writes into the 68000's space are counted (see z80BankWriteCount), and its writes to the PSG
// land at its step in the sound frame (see soundZ80WritesPsg).
void WriteByte(Console& console, ConsoleSide side, uint16_t address, uint8_t value) {
  switch (address >> 13) {
    case 0:
    case 1:
      RamByte(console, address).store(value, std::memory_order_relaxed);
      return;
    case 2:
      audioFmWrite(console, side, address & 3, value);
      return;
    case 3: {
      const uint32_t port = address & 0xFF;
      if (address < 0x6100) {
        ShiftBank(console, value);
      } else if (address < kPortsBase || port >= kVdpPortCount) {
        return;
      } else if (side == ConsoleSide::kSound && port >= kPsgPortsFirst && port < kPsgPortsEnd) {
        soundZ80WritesPsg(console, value);
      } else if (side == ConsoleSide::kSound) {
        const SoundChipsLetGo letGo(console);
        vdpWriteByte(console, port, value);  // VDP data and control ports
      } else {
        vdpWriteByte(console, port, value);  // VDP data and control ports, and the PSG at 0x11
      }
      return;
    }
    default:
      if (side == ConsoleSide::kM68k) {
        WriteBank(console, side, address, value);
        return;
      }
      {
        // Announced before and after; only the sound side writes the count.
        std::atomic<uint32_t>& writes = console.z80Map.bankWriteCount;
        const uint32_t count = writes.load(std::memory_order_relaxed);
        writes.store(count + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        WriteBank(console, side, address, value);
        writes.store(count + 2, std::memory_order_release);
      }
      return;
  }
}

uint8_t ConsoleMemoryRead(void* context, uint16_t address) {
  return ReadByte(*static_cast<Console*>(context), ConsoleSide::kSound, address);
}

void ConsoleMemoryWrite(void* context, uint16_t address, uint8_t value) {
  WriteByte(*static_cast<Console*>(context), ConsoleSide::kSound, address, value);
}

}  // namespace

uint8_t z80ReadByte(Console& console, uint16_t address) { return ReadByte(console, ConsoleSide::kSound, address); }

void z80WriteByte(Console& console, uint16_t address, uint8_t value) {
  WriteByte(console, ConsoleSide::kSound, address, value);
}

uint8_t z80ReadPort(uint16_t) { return 0xFF; }

// The 68000 sees the same map at 0xA00000; its reads of the bank register and ports give 0xFF
// there as well.
uint8_t z80WindowReadByte(Console& console, uint16_t offset) { return ReadByte(console, ConsoleSide::kM68k, offset); }
void z80WindowWriteByte(Console& console, uint16_t offset, uint8_t value) {
  WriteByte(console, ConsoleSide::kM68k, offset, value);
}

Z80Memory z80ConsoleMemory(Console& console) {
  return {ConsoleMemoryRead, ConsoleMemoryWrite, &console, console.z80Map.ram, kRamMask, kRamAndMirrorEnd};
}

uint32_t z80BankWriteCount(const Console& console) {
  std::atomic_thread_fence(std::memory_order_acquire);
  return console.z80Map.bankWriteCount.load(std::memory_order_acquire);
}

uint8_t z80BusRequestRead(const Console& console) {
  return console.z80.stopped.load(std::memory_order_acquire) != 0 ? 0 : 1;
}

// The release ordering makes what the 68000 wrote into Z80 RAM before letting the Z80 run visible
// to the Z80's first fetches.
void z80BusRequestWrite(Console& console, uint8_t value) {
  console.z80.stopped.store(value & 1, std::memory_order_release);
}

void z80ResetWrite(Console& console, uint8_t value) {
  console.z80.resetRequest.store(value & 1, std::memory_order_release);
}
