/*
 * Builds a table that maps every opcode to a handler, its description and up to four operand field
 * values. Analyse splits each description's text pattern into fixed bits and runs of letters.
 * m68kBuildDecodeTable then enumerates every setting of the letter bits, FieldsAccept filters the
 * candidates against the description's per-field lists, and Claim stores the survivors. Opcodes
 * that no description claims keep m68kOpIllegal, and two descriptions claiming one opcode is
 * fatal. m68kDecodeTable builds the table from m68kInstructionList on first use.
 */
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>

#include "console/fatal.h"
#include "console/m68k/handlers.h"
#include "console/m68k/instruction_list.h"

namespace {

constexpr uint32_t kPatternLength = 16;
// Claim copies only the first four of these fields into an entry.
constexpr uint32_t kMaxFields = 8;

struct Field {
  uint16_t mask;
  uint8_t shift;
  uint8_t width;
};

// A description's pattern, taken apart: the fixed bits, the letter positions (highest bit first)
// and the operand fields, one per run of one letter.
struct Layout {
  uint16_t fixedBits = 0;
  uint32_t letterCount = 0;
  // letterBits[i] is the bit number of the i-th letter from the left, and bit i of the enumeration
  // counter in m68kBuildDecodeTable sets that bit.
  uint8_t letterBits[kPatternLength] = {};
  uint32_t fieldCount = 0;
  Field fields[kMaxFields] = {};
};

Layout Analyse(const M68kDescription& description) {
  const char* pattern = description.pattern;
  if (std::strlen(pattern) != kPatternLength) {
    consoleFatal("m68kBuildDecodeTable() - Pattern %s is not 16 characters", pattern);
  }
  Layout layout;
  for (uint32_t i = 0; i < kPatternLength; ++i) {
    const char c = pattern[i];
    const auto bit = static_cast<uint8_t>(kPatternLength - 1 - i);
    if (c == '0' || c == '1') {
      if (c == '1') layout.fixedBits = static_cast<uint16_t>(layout.fixedBits | 1u << bit);
      continue;
    }
    layout.letterBits[layout.letterCount++] = bit;
    // Fields follow runs, not letters: in "1110ccc0zzm10rrr" the runs c, z, m and r give four
    // fields, and a letter that recurs after a gap opens a new field.
    const bool continuesField = i > 0 && pattern[i - 1] == c;
    if (!continuesField) {
      if (layout.fieldCount == kMaxFields) {
        consoleFatal("m68kBuildDecodeTable() - Pattern %s has more than 8 fields", pattern);
      }
      ++layout.fieldCount;
    }
    Field& field = layout.fields[layout.fieldCount - 1];
    field.mask = static_cast<uint16_t>(field.mask | 1u << bit);
    // Bits arrive highest first, so shift ends as the run's lowest bit; zz at bits 7-6 gives mask
    // 0x00C0, shift 6 and width 2.
    field.shift = bit;
    ++field.width;
  }
  for (uint32_t f = 0; f < layout.fieldCount; ++f) {
    const M68kPatternList& list = description.fields[f];
    for (uint32_t p = 0; p < list.count; ++p) {
      if (std::strlen(list.patterns[p]) != layout.fields[f].width) {
        consoleFatal("m68kBuildDecodeTable() - Field pattern %s does not fit %s", list.patterns[p], pattern);
      }
    }
  }
  return layout;
}

// "!" positions admit any value but only with a size field (bits 7-6) other than byte; "?" ones
// only with a MOVE size (bits 13-12) other than byte.
bool Matches(const char* allowed, uint32_t width, uint32_t value, uint16_t opcode) {
  for (uint32_t i = 0; i < width; ++i) {
    const uint32_t bit = value >> (width - 1 - i) & 1;
    switch (allowed[i]) {
      case '0':
      case '1':
        if (bit != static_cast<uint32_t>(allowed[i] - '0')) return false;
        break;
      // With ADDQ's "001!!!", opcode 0x5008 has size bits 00 and is rejected, while 0x5048 (size
      // 01) is accepted.
      case '!':
        if ((opcode >> 6 & 3) == 0) return false;
        break;
      case '?':
        if ((opcode >> 12 & 3) == 1) return false;
        break;
      default:
        break;
    }
  }
  return true;
}

bool FieldsAccept(const M68kDescription& description, const Layout& layout, uint16_t opcode) {
  for (uint32_t f = 0; f < layout.fieldCount; ++f) {
    const M68kPatternList& list = description.fields[f];
    // An empty list, as kAny, lets every value of its field through.
    if (list.count == 0) continue;
    const Field& field = layout.fields[f];
    const uint32_t value = (opcode & field.mask) >> field.shift;
    bool accepted = false;
    for (uint32_t p = 0; p < list.count && !accepted; ++p) {
      accepted = Matches(list.patterns[p], field.width, value, opcode);
    }
    if (!accepted) return false;
  }
  return true;
}

void Claim(M68kDecodeEntry* table, const M68kDescription& description, const Layout& layout, uint16_t opcode) {
  M68kDecodeEntry& entry = table[opcode];
  // Descriptions must cover disjoint opcode sets, since list order never picks a winner.
  if (entry.description != nullptr) {
    consoleFatal("m68kBuildDecodeTable() - Opcode 0x%04X is claimed by %s and %s", opcode, entry.description->mnemonic,
                 description.mnemonic);
  }
  entry.handler = description.handler;
  entry.description = &description;
  entry.index = description.index;
  // Slots past fieldCount store 0.
  for (uint32_t f = 0; f < 4; ++f) {
    const Field& field = layout.fields[f];
    entry.fields[f] = f < layout.fieldCount ? static_cast<uint16_t>((opcode & field.mask) >> field.shift) : 0;
  }
}

}  // namespace

void m68kBuildDecodeTable(const M68kDescription* list, uint32_t count, M68kDecodeEntry* table) {
  // A null description marks an entry as unclaimed, which Claim relies on to detect duplicates.
  for (uint32_t opcode = 0; opcode < kM68kOpcodes; ++opcode) table[opcode] = {m68kOpIllegal, nullptr, {0, 0, 0, 0}, 0};

  for (const M68kDescription& description : std::span(list, count)) {
    const Layout layout = Analyse(description);
    // A description with n letters yields 2^n candidates: STOP gives 1, line F gives 4096 and MOVE
    // (14 letters) gives 16384.
    for (uint32_t k = 0; k < 1u << layout.letterCount; ++k) {
      uint16_t opcode = layout.fixedBits;
      for (uint32_t i = 0; i < layout.letterCount; ++i) {
        if (k >> i & 1) opcode = static_cast<uint16_t>(opcode | 1u << layout.letterBits[i]);
      }
      if (FieldsAccept(description, layout, opcode)) Claim(table, description, layout, opcode);
    }
  }
}

const M68kDecodeEntry* m68kDecodeTable() {
  // The static is initialised once, on the first call, and later calls return the same array,
  // which lives until program exit.
  static const std::unique_ptr<M68kDecodeEntry[]> table = [] {
    auto built = std::make_unique<M68kDecodeEntry[]>(kM68kOpcodes);
    m68kBuildDecodeTable(m68kInstructionList, kM68kFormCount, built.get());
    return built;
  }();
  return table.get();
}
