// Builds the three decode tables from the description lists when the console starts.
#include "console/z80/z80_decode.h"

#include <bit>
#include <cstdio>
#include <cstdlib>

#include "console/z80/z80.h"
#include "console/z80/z80_core.h"
#include "console/z80/z80_handlers.h"

Z80DecodeTable z80MainTable;
Z80DecodeTable z80CbTable;
Z80DecodeTable z80EdTable;

namespace {

// Splits the pattern into its operand fields (maximal runs of one letter, numbered from the left)
// and returns the opcode bits that the pattern fixes; fixedMask receives which bits those are.
uint16_t z80SplitPattern(Z80OpcodeDesc& desc, uint16_t& fixedMask) {
  uint16_t fixedBits = 0;
  fixedMask = 0;
  desc.operandCount = 0;
  char previous = 0;
  for (int32_t position = 0; position < 8; ++position) {
    const char c = desc.pattern[position];
    const uint16_t bit = static_cast<uint16_t>(0x80 >> position);
    if (c == '0' || c == '1') {
      fixedMask |= bit;
      if (c == '1') fixedBits |= bit;
    } else {
      if (c != previous) {
        desc.operandMasks[desc.operandCount] = 0;
        ++desc.operandCount;
      }
      desc.operandMasks[desc.operandCount - 1] |= bit;
      desc.operandShifts[desc.operandCount - 1] = static_cast<uint16_t>(7 - position);
    }
    previous = c;
  }
  return fixedBits;
}

uint16_t z80OperandField(const Z80OpcodeDesc& desc, int32_t field, uint16_t opcode) {
  return static_cast<uint16_t>((opcode & desc.operandMasks[field]) >> desc.operandShifts[field]);
}

bool z80ValueAllowed(const Z80AllowedValues& allowed, uint16_t value, int32_t width) {
  if (allowed.count == 0) return true;
  for (int32_t i = 0; i < allowed.count; ++i) {
    const char* pattern = allowed.patterns[i];
    bool matches = true;
    for (int32_t bit = 0; bit < width && matches; ++bit) {
      const int32_t actual = (value >> (width - 1 - bit)) & 1;
      if ((pattern[bit] == '0' && actual != 0) || (pattern[bit] == '1' && actual != 1)) matches = false;
    }
    if (matches) return true;
  }
  return false;
}

// An opcode no description claims: PC goes back onto the prefix (onto the DD or FD of an
// indexed CB form), so the Z80 fetches the same instruction again at its next boundary.
int32_t z80UnclaimedPrefixed(int32_t, const uint16_t*) {
  z80.pc = static_cast<uint16_t>(z80.pc - (z80Indexed() ? 4 : 2));
  return 0;
}

int32_t z80UnclaimedMain(int32_t, const uint16_t*) {
  --z80.pc;
  return 0;
}

}  // namespace

void z80BuildTable(Z80DecodeTable& table, Z80OpcodeDesc* list, Z80Handler defaultHandler) {
  for (Z80DecodeEntry& entry : table.entries) entry = {defaultHandler, nullptr, {}};
  for (Z80OpcodeDesc* desc = list; desc->handler != nullptr; ++desc) {
    uint16_t fixedMask = 0;
    const uint16_t fixedBits = z80SplitPattern(*desc, fixedMask);
    for (uint16_t opcode = 0; opcode < 256; ++opcode) {
      if ((opcode & fixedMask) != fixedBits) continue;
      bool allowed = true;
      for (int32_t field = 0; field < desc->operandCount && allowed; ++field) {
        allowed = z80ValueAllowed(desc->allowed[field], z80OperandField(*desc, field, opcode),
                                  std::popcount(desc->operandMasks[field]));
      }
      if (!allowed) continue;
      Z80DecodeEntry& entry = table.entries[opcode];
      if (entry.handler != defaultHandler) {
        std::printf("Z80 opcode 0x%02X is claimed by both %s and %s\n", opcode, entry.desc->identifier,
                    desc->identifier);
        std::fflush(stdout);
        std::exit(-1);
      }
      entry = {desc->handler, desc, {}};
      for (int32_t field = 0; field < desc->operandCount; ++field) {
        entry.operands[field] = z80OperandField(*desc, field, opcode);
      }
    }
  }
}

void z80Init() {
  z80BuildTable(z80MainTable, z80MainList, z80UnclaimedMain);
  z80BuildTable(z80CbTable, z80CbList, z80UnclaimedPrefixed);
  z80BuildTable(z80EdTable, z80EdList, z80UnclaimedPrefixed);

  z80.sp = 0;
  z80.ix = 0;
  z80.iy = 0;
  z80.ir = 0;
  z80.iff1 = 0;
  z80.iff2 = 0;
  z80.ixSelected = 0;
  z80.iySelected = 0;
  z80.resetRequest.store(0);
  z80.stopped.store(1);  // idle until the 68000 releases the bus
  z80InterruptLine.store(-1);
  z80Reset();
}
