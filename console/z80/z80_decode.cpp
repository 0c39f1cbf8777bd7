// Builds the three decode tables from the description lists, once for the process.
#include "console/z80/z80_decode.h"

#include <bit>
#include <cstdio>
#include <cstdlib>

#include "console/z80/z80.h"
#include "console/z80/z80_core.h"
#include "console/z80/z80_handlers.h"

namespace {

// A description's pattern taken apart: its operand fields (maximal runs of one letter, numbered
// from the left) and the opcode bits it fixes.
struct Z80Layout {
  // An opcode fits the description when its bits under fixedMask equal fixedBits, the bits written
  // as '0' or '1'.
  uint16_t fixedMask = 0;
  uint16_t fixedBits = 0;
  int32_t operandCount = 0;
  // Each field's bits within the opcode and the position of its lowest bit.
  uint16_t operandMasks[kZ80MaxOperands] = {};
  uint16_t operandShifts[kZ80MaxOperands] = {};

  // With pattern 01dddsss, field 0 has mask 0x38 and shift 3, field 1 mask 0x07 and shift 0, so
  // opcode 0x78 yields 7 and 0.
  uint16_t Field(int32_t field, uint16_t opcode) const {
    return static_cast<uint16_t>((opcode & operandMasks[field]) >> operandShifts[field]);
  }
};

Z80Layout z80SplitPattern(const Z80OpcodeDesc& desc) {
  Z80Layout layout;
  char previous = 0;
  for (int32_t position = 0; position < 8; ++position) {
    const char c = desc.pattern[position];
    const uint16_t bit = static_cast<uint16_t>(0x80 >> position);
    if (c == '0' || c == '1') {
      layout.fixedMask |= bit;
      if (c == '1') layout.fixedBits |= bit;
    } else {
      // A field starts wherever the letter differs from the character before it, so the same
      // letter split by fixed bits gives two fields.
      if (c != previous) {
        layout.operandMasks[layout.operandCount] = 0;
        ++layout.operandCount;
      }
      layout.operandMasks[layout.operandCount - 1] |= bit;
      // Overwritten on each bit, the shift ends at the field's rightmost bit.
      layout.operandShifts[layout.operandCount - 1] = static_cast<uint16_t>(7 - position);
    }
    previous = c;
  }
  return layout;
}

bool z80ValueAllowed(const Z80AllowedValues& allowed, uint16_t value, int32_t width) {
  // A field with no patterns accepts every value.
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
int32_t z80UnclaimedPrefixed(Z80State& z80, int32_t, const uint16_t*) {
  // Four bytes back covers DD or FD, CB, the displacement and the opcode; two covers the prefix
  // and the opcode.
  z80.pc = static_cast<uint16_t>(z80.pc - (z80Indexed(z80) ? 4 : 2));
  return 0;
}

int32_t z80UnclaimedMain(Z80State& z80, int32_t, const uint16_t*) {
  // Back one byte onto the opcode; neither unclaimed form sets the wait counter.
  --z80.pc;
  return 0;
}

}  // namespace

void z80BuildTable(Z80DecodeTable& table, const Z80OpcodeDesc* list, Z80Handler defaultHandler) {
  // Every entry starts on the default handler, which the duplicate check below treats as
  // unclaimed.
  for (Z80DecodeEntry& entry : table.entries) entry = {defaultHandler, nullptr, {}};
  for (const Z80OpcodeDesc* desc = list; desc->handler != nullptr; ++desc) {
    const Z80Layout layout = z80SplitPattern(*desc);
    for (uint16_t opcode = 0; opcode < 256; ++opcode) {
      if ((opcode & layout.fixedMask) != layout.fixedBits) continue;
      bool allowed = true;
      for (int32_t field = 0; field < layout.operandCount && allowed; ++field) {
        // The field's width is the number of bits in its mask.
        allowed = z80ValueAllowed(desc->allowed[field], layout.Field(field, opcode),
                                  std::popcount(layout.operandMasks[field]));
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
      // Fields past operandCount stay 0 from the cleared entry.
      for (int32_t field = 0; field < layout.operandCount; ++field) entry.operands[field] = layout.Field(field, opcode);
    }
  }
}

const Z80DecodeTables& z80DecodeTables() {
  // A function-local static is initialised once, even with several threads calling.
  static const Z80DecodeTables tables = [] {
    Z80DecodeTables built;
    z80BuildTable(built.main, z80MainList, z80UnclaimedMain);
    z80BuildTable(built.cb, z80CbList, z80UnclaimedPrefixed);
    z80BuildTable(built.ed, z80EdList, z80UnclaimedPrefixed);
    return built;
  }();
  return tables;
}
