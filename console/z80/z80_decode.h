#pragma once

#include <cstdint>

// The instruction descriptions and the three decode tables built from them at start-up.

// Executes an instruction form (or a prefix) given the prefix stage and the opcode's operand
// fields; returns the next prefix stage.
using Z80Handler = int32_t (*)(int32_t stage, const uint16_t* operands);

// The values one operand field may take: patterns of '0' and '1', one character per field bit,
// most significant first; any other character matches either bit.
struct Z80AllowedValues {
  int32_t count = 0;  // 0: any value
  const char* const* patterns = nullptr;
};

constexpr int32_t kZ80MaxOperands = 8;

struct Z80OpcodeDesc {
  const char* pattern = nullptr;  // the opcode byte, most significant bit first; letters mark fields
  const char* identifier = nullptr;
  Z80Handler handler = nullptr;  // null ends a list
  Z80AllowedValues allowed[kZ80MaxOperands] = {};
  // Filled from the pattern when the tables are built.
  int32_t operandCount = 0;
  uint16_t operandMasks[kZ80MaxOperands] = {};
  uint16_t operandShifts[kZ80MaxOperands] = {};
};

struct Z80DecodeEntry {
  Z80Handler handler;
  const Z80OpcodeDesc* desc;  // null where no description claims the opcode
  uint16_t operands[kZ80MaxOperands];  // this opcode's operand fields, as desc splits them; 0 beyond
};

struct Z80DecodeTable {
  Z80DecodeEntry entries[256];
};

extern Z80OpcodeDesc z80MainList[];
extern Z80OpcodeDesc z80CbList[];
extern Z80OpcodeDesc z80EdList[];

extern Z80DecodeTable z80MainTable;
extern Z80DecodeTable z80CbTable;
extern Z80DecodeTable z80EdTable;

// Fills the table with the default handler, then claims the opcodes of each description of the
// list. An opcode claimed twice is a broken list: the program reports it and exits with -1.
void z80BuildTable(Z80DecodeTable& table, Z80OpcodeDesc* list, Z80Handler defaultHandler);
