#include "console/bus/odd_access.h"

#include "console/bus/bus_state.h"
#include "console/m68k/m68k.h"

uint32_t busOddAccessMask = 0;

namespace {

OddAccess kept[kOddAccessesKept];
uint32_t count = 0;
// A long access is made of two word accesses, both at odd addresses once the first is: the long
// is noted, its halves are not.
uint32_t halvesToSkip = 0;

}  // namespace

// The 68000 has fetched the opcode and the extension words that the access needed, so the
// instruction starts at most 10 bytes before the program counter: the nearest word there that
// holds the opcode. Read through the tables, which neither counts as a bus effect nor comes back
// here.
uint32_t busInstructionAddress() {
  const M68kState& cpu = m68kState();
  for (uint32_t back = 2; back <= 10; back += 2) {
    const uint32_t address = (cpu.pc - back) & 0xFFFFFF;
    if (busState.tables.wordRead[address >> 16](address) == cpu.opcode) return address;
  }
  return (cpu.pc - 2) & 0xFFFFFF;
}

void busRecordOddAccesses(bool on) {
  busOddAccessMask = on ? 1 : 0;
  count = 0;
  halvesToSkip = 0;
}

void busNoteOddAccess(uint32_t address, uint32_t size, bool write) {
  if (halvesToSkip > 0) {
    --halvesToSkip;
    return;
  }
  if (size == 4) halvesToSkip = 2;
  if (count < kOddAccessesKept) {
    const M68kState& cpu = m68kState();
    // Every fetch reads at the program counter, and an odd one means the program jumped there.
    const bool fetch = (address & 0xFFFFFF) == (cpu.pc & 0xFFFFFF);
    kept[count] = {fetch ? cpu.pc & 0xFFFFFF : busInstructionAddress(), address & 0xFFFFFF,
                   fetch ? uint16_t{0} : cpu.opcode, static_cast<uint8_t>(size), write};
  }
  ++count;
}

uint32_t busOddAccessCount() { return count; }
const OddAccess& busOddAccess(uint32_t index) { return kept[index]; }
