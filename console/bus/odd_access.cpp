#include "console/bus/odd_access.h"

#include "console/console.h"

// The 68000 has fetched the opcode and the extension words that the access needed, so the
// instruction starts at most 10 bytes before the program counter: the nearest word there that
// holds the opcode. Read through the tables, which neither counts as an effect nor comes back
// here.
uint32_t busInstructionAddress(Console& console) {
  const M68kState& cpu = console.m68k;
  for (uint32_t back = 2; back <= 10; back += 2) {
    const uint32_t address = (cpu.pc - back) & 0xFFFFFF;
    if (console.bus.tables.wordRead[address >> 16](console, address) == cpu.opcode) return address;
  }
  return (cpu.pc - 2) & 0xFFFFFF;
}

void busRecordOddAccesses(Console& console, bool on) {
  OddAccessLog& log = console.oddAccesses;
  log.mask = on ? 1 : 0;
  log.count = 0;
  log.halvesToSkip = 0;
}

void busNoteOddAccess(Console& console, uint32_t address, uint32_t size, bool write) {
  OddAccessLog& log = console.oddAccesses;
  if (log.halvesToSkip > 0) {
    --log.halvesToSkip;
    return;
  }
  if (size == 4) log.halvesToSkip = 2;
  if (log.count < kOddAccessesKept) {
    const M68kState& cpu = console.m68k;
    // Every fetch reads at the program counter, and an odd one means the program jumped there.
    const bool fetch = (address & 0xFFFFFF) == (cpu.pc & 0xFFFFFF);
    log.kept[log.count] = {fetch ? cpu.pc & 0xFFFFFF : busInstructionAddress(console), address & 0xFFFFFF,
                           fetch ? uint16_t{0} : cpu.opcode, static_cast<uint8_t>(size), write};
  }
  ++log.count;
}

uint32_t busOddAccessCount(const Console& console) { return console.oddAccesses.count; }
const OddAccess& busOddAccess(const Console& console, uint32_t index) { return console.oddAccesses.kept[index]; }
