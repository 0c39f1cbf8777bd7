// 68000-to-VDP transfers and the VRAM fill. Both are instantaneous: the 68000 is not charged
// for them and the status word has no busy bit.
#include <algorithm>
#include <cstring>

#include "console/console.h"

namespace {

constexpr uint32_t kBankSize = 0x10000;
constexpr uint32_t kPageBytes = 1u << VramWriteStamps::kPageShift;
constexpr uint32_t kAddressMask = 0xFFFFFF;

void storeBytes(uint8_t* memory, uint32_t memorySize, uint32_t destination, const uint8_t* from, uint32_t count) {
  while (count > 0) {
    const uint32_t at = destination & (memorySize - 1);
    const uint32_t run = std::min(count, memorySize - at);
    std::memcpy(memory + at, from, run);
    from += run;
    destination += run;
    count -= run;
  }
}

// Copies count bytes from the 68000 bus into a memory of power-of-two size, wrapping within it.
// The bus's direct pointer is good only to the end of the memory behind it: a work RAM bank ends
// with its 64 KB, the cartridge image at its length. So the block goes a bank at a time; a bank
// without a pointer ends the transfer, and one whose memory ends early is read word by word, as
// the 68000 would read it.
void copyFromBus(Console& console, uint8_t* memory, uint32_t memorySize, uint32_t destination, uint32_t source,
                 uint32_t count) {
  while (count > 0) {
    const uint8_t* from = m68kDmaSource(console, source & kAddressMask);
    if (from == nullptr) return;
    const uint32_t chunk = std::min(count, kBankSize - (source & (kBankSize - 1)));
    if (m68kDmaSource(console, (source + chunk - 1) & kAddressMask) == from + chunk - 1) {
      storeBytes(memory, memorySize, destination, from, chunk);
    } else {
      for (uint32_t i = 0; i < chunk; i += 2) {
        const uint16_t word = busReadWord(console, (source + i) & kAddressMask);
        const uint8_t bytes[] = {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
        storeBytes(memory, memorySize, destination + i, bytes, 2);
      }
    }
    source += chunk;
    destination += chunk;
    count -= chunk;
  }
}

template <typename Store>
void copyWords(Console& console, VdpState& state, uint32_t source, uint32_t length, Store store) {
  // The transfer advances a copy: the address register keeps its value.
  uint32_t address = state.address;
  for (uint32_t i = 0; i < length; ++i) {
    store(state, address, busReadWord(console, source & kAddressMask));
    address += state.autoIncrement();
    source += 2;
  }
}

}  // namespace

void vdpStartDma(Console& console, VdpState& state) {
  if (!(state.accessCode & kAccessDma) || state.dmaFillMode() || !state.dmaEnabled()) return;
  const uint32_t length = state.dmaLength();
  const uint32_t source = 2 * state.dmaSourceWord();
  // Only a step of one word keeps the destination contiguous, so only then is the transfer one
  // block copy; any other step goes word by word.
  const bool contiguous = state.autoIncrement() == 2;
  switch (state.accessCode & 7) {
    case kAccessVramWrite:
      if (contiguous && !(state.address & 1)) {
        copyFromBus(console, state.vram.data(), kVdpVramSize, state.address, source, 2 * length);
        // Every page the block may have reached; one that a short source left alone only
        // costs the renderer a fetch.
        state.vramWrites.Tick();
        for (uint32_t page = 0; page < 2 * length + kPageBytes; page += kPageBytes) {
          state.vramWrites.Stamp(state.address + std::min(page, 2 * length - 1));
        }
      } else {
        copyWords(console, state, source, length, vdpStoreVramWord);
      }
      break;
    case kAccessCramWrite:
      if (contiguous) {
        copyFromBus(console, state.cram.data(), kVdpCramSize, state.address & kCramWordMask, source, 2 * length);
      } else {
        copyWords(console, state, source, length, vdpStoreCramWord);
      }
      state.paletteChanged = true;
      break;
    default:
      break;  // VSRAM and VRAM-to-VRAM transfers are not provided
  }
}

void vdpFill(VdpState& state) {
  const uint16_t data = state.writeLatch;
  const uint8_t high = static_cast<uint8_t>(data >> 8);
  // The first word goes in byte-swapped; the fill proper then repeats the high byte.
  const uint32_t even = state.address & kVramWordMask;
  state.vram[even] = static_cast<uint8_t>(data);
  state.vram[even + 1] = high;
  state.vramWrites.Tick();
  state.vramWrites.Stamp(even);
  const uint32_t length = state.dmaLength();
  const uint32_t repeats = (length == 0 ? 0x10000 : length) - 1;
  for (uint32_t i = 0; i < repeats; ++i) {
    state.address += state.autoIncrement();
    state.vram[state.address & (kVdpVramSize - 1)] = high;
    state.vramWrites.Stamp(state.address);
  }
}
