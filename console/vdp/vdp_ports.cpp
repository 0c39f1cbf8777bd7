// The VDP's 32 bytes of port space: data port, control port (register writes and commands),
// status word and HV counter, and the PSG's write port that shares the range.
#include <atomic>
#include <mutex>

#include "console/console.h"

namespace {

constexpr uint8_t kStatusHigh = 0x36;  // FIFO empty and the constant bits
constexpr uint8_t kStatusVerticalBlank = 0x08;
constexpr uint8_t kStatusHorizontalBlank = 0x04;
constexpr uint32_t kFirstBlankLine = 224;
constexpr uint32_t kLastActivePosition = 365;

// Registers are written under the port lock but read without it by the 68000 thread's
// interrupt logic and line loop, so both sides go through atomic byte accesses.
void storeRegister(VdpState& state, uint32_t index, uint8_t value) {
  std::atomic_ref<uint8_t>(state.registers[index % kVdpRegisterCount]).store(value, std::memory_order_relaxed);
}

uint16_t loadWord(const uint8_t* memory, uint32_t at) {
  return static_cast<uint16_t>(memory[at] << 8 | memory[at + 1]);
}

void storeWord(uint8_t* memory, uint32_t at, uint16_t word) {
  memory[at] = static_cast<uint8_t>(word >> 8);
  memory[at + 1] = static_cast<uint8_t>(word);
}

void writeControlHigh(VdpState& state, uint8_t value) {
  if (state.writePending) {
    // High byte of a command's second word: only its low byte carries address and code bits.
    state.writePending = false;
    state.commandLatch &= ~0xFF00u;
  } else if ((value & 0xC0) == 0x80) {
    state.commandLatch = (value & 0x1Fu) << 8 | (state.commandLatch & 0xFF);
    state.registerWrite = true;
    state.accessCode = 0;
  } else {
    state.commandLatch = static_cast<uint32_t>(value) << 24 | (state.commandLatch & 0x00FFFFFF);
    state.registerWrite = false;
    state.writePending = true;
  }
}

void writeControlLow(Console& console, VdpState& state, uint8_t value) {
  if (state.registerWrite) {
    state.commandLatch = (state.commandLatch & ~0xFFu) | value;
    storeRegister(state, state.commandLatch >> 8, value);
  } else if (state.writePending) {
    state.commandLatch = (state.commandLatch & 0xFF00FFFF) | static_cast<uint32_t>(value) << 16;
  } else {
    state.commandLatch = (state.commandLatch & ~0xFFu) | value;
    const uint32_t latch = state.commandLatch;
    state.accessCode = (latch >> 4 & 0xF) * 4 + (latch >> 30);
    state.address = (latch & 3) * 16384 + (latch >> 16 & 0x3FFF);
    vdpStartDma(console, state);
  }
}

void writeDataWord(VdpState& state) {
  if (state.accessCode == kAccessVramFill) {
    vdpFill(state);
    return;
  }
  state.writePending = false;
  switch (state.accessCode) {
    case kAccessVramWrite:
      vdpStoreVramWord(state, state.address, state.writeLatch);
      break;
    case kAccessCramWrite:
      vdpStoreCramWord(state, state.address, state.writeLatch);
      break;
    case kAccessVsramWrite:
      storeWord(state.vsram.data(), state.address & kVsramWordMask, state.writeLatch);
      break;
    default:
      return;
  }
  state.address += state.autoIncrement();
}

uint8_t readDataHigh(VdpState& state) {
  state.writePending = false;
  const uint32_t address = state.address;
  uint16_t word;
  switch (state.accessCode) {
    case kAccessVramRead: {
      const uint32_t even = address & kVramWordMask;
      word = loadWord(state.vram.data(), even);
      if (address & 1) word = static_cast<uint16_t>(word << 8 | word >> 8);
      break;
    }
    case kAccessVsramRead:
      word = loadWord(state.vsram.data(), address & kVsramWordMask);
      break;
    case kAccessCramRead:
      word = loadWord(state.cram.data(), address & kCramWordMask);
      break;
    default:
      state.readBuffer = 0xFFFF;
      return 0xFF;
  }
  state.address += state.autoIncrement();
  state.readBuffer = word;
  return static_cast<uint8_t>(word >> 8);
}

uint8_t statusLow(const Vdp& vdp) {
  const uint64_t position = vdp.beam.load(std::memory_order_relaxed);
  uint8_t status = 0;
  if (position >> 32 >= kFirstBlankLine) status |= kStatusVerticalBlank;
  if ((position & 0xFFFFFFFF) > kLastActivePosition) status |= kStatusHorizontalBlank;
  return status;
}

// The HV counter reads the beam: the line on even offsets, the position within the line on odd
// ones, each stuck at 0xFF once it no longer fits in a byte.
uint8_t counterByte(const Vdp& vdp, uint32_t offset) {
  const uint64_t position = vdp.beam.load(std::memory_order_relaxed);
  const uint64_t counter = offset & 1 ? position & 0xFFFFFFFF : position >> 32;
  return counter > 0xFF ? 0xFF : static_cast<uint8_t>(counter);
}

}  // namespace

void vdpStoreVramWord(VdpState& state, uint32_t address, uint16_t word) {
  // A word at an odd address lands byte-swapped on the word below it.
  if (address & 1) word = static_cast<uint16_t>(word << 8 | word >> 8);
  storeWord(state.vram.data(), address & kVramWordMask, word);
  state.vramWrites.Tick();
  state.vramWrites.Stamp(address);
}

void vdpStoreCramWord(VdpState& state, uint32_t address, uint16_t word) {
  storeWord(state.cram.data(), address & kCramWordMask, word);
  state.paletteChanged = true;
}

uint8_t vdpReadByte(Console& console, uint32_t offset) {
  Vdp& vdp = console.vdp;
  if (offset < 4) {
    std::lock_guard guard(vdp.lock);
    return offset & 1 ? static_cast<uint8_t>(vdp.state.readBuffer) : readDataHigh(vdp.state);
  }
  if (offset < 8) return offset & 1 ? statusLow(vdp) : kStatusHigh;
  if (offset < 16) return counterByte(vdp, offset);
  return offset < 24 ? 0x00 : 0xFF;
}

void vdpWriteByte(Console& console, uint32_t offset, uint8_t value) {
  if (offset < 8) {
    std::lock_guard guard(console.vdp.lock);
    VdpState& vdp = console.vdp.state;
    if (offset < 4) {
      if (offset & 1) {
        vdp.writeLatch = static_cast<uint16_t>((vdp.writeLatch & 0xFF00) | value);
        writeDataWord(vdp);
      } else {
        vdp.writeLatch = static_cast<uint16_t>(value << 8 | (vdp.writeLatch & 0xFF));
        vdp.writePending = false;
      }
    } else if (offset & 1) {
      writeControlLow(console, vdp, value);
    } else {
      writeControlHigh(vdp, value);
    }
  } else if (offset >= 16 && offset < 24) {
    psgWrite(console.psg, value);
  }
}

const uint8_t* vdpDmaPointer(Console& console) {
  std::lock_guard guard(console.vdp.lock);
  const VdpState& vdp = console.vdp.state;
  switch (vdp.accessCode) {
    case kAccessVramRead:
      return vdp.vram.data() + (vdp.address & kVramWordMask);
    case kAccessVsramRead:
      return vdp.vsram.data() + (vdp.address & kVsramWordMask);
    case kAccessCramRead:
      return vdp.cram.data() + (vdp.address & kCramWordMask);
    default:
      return nullptr;
  }
}

void vdpMarkPaletteChanged(Console& console) {
  std::lock_guard guard(console.vdp.lock);
  console.vdp.state.paletteChanged = true;
}

// The register array is written only through atomic byte stores (see storeRegister), and a const
// console's is read through one as well.
uint8_t vdpRegister(const Console& console, uint32_t index) {
  uint8_t& reg = const_cast<uint8_t&>(console.vdp.state.registers[index % kVdpRegisterCount]);
  return std::atomic_ref<uint8_t>(reg).load(std::memory_order_relaxed);
}

void vdpSetBeam(Console& console, uint32_t line, uint32_t position) {
  console.vdp.beam.store(static_cast<uint64_t>(line) << 32 | position, std::memory_order_relaxed);
}
