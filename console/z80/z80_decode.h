#pragma once

#include <cstdint>

// The instruction descriptions and the three decode tables built from them.

struct Z80State;

// Executes an instruction form (or a prefix) given the prefix stage and the opcode's operand
// fields; returns the next prefix stage.
using Z80Handler = int32_t (*)(Z80State& z80, int32_t stage, const uint16_t* operands);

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
};

struct Z80DecodeEntry {
  Z80Handler handler;
  const Z80OpcodeDesc* desc;  // null where no description claims the opcode
  uint16_t operands[kZ80MaxOperands];  // this opcode's operand fields, as desc splits them; 0 beyond
};

struct Z80DecodeTable {
  Z80DecodeEntry entries[256];
};

// The lists end with a description whose handler is null.
extern const Z80OpcodeDesc z80MainList[];
extern const Z80OpcodeDesc z80CbList[];
extern const Z80OpcodeDesc z80EdList[];

// The unprefixed opcodes, those after CB (and after DD CB d, FD CB d) and those after ED.
struct Z80DecodeTables {
  Z80DecodeTable main;
  Z80DecodeTable cb;
  Z80DecodeTable ed;
};

// Built from the lists the first time they are asked for, and constant from then on.
const Z80DecodeTables& z80DecodeTables();

// Fills the table with the default handler, then claims the opcodes of each description of the
// list. An opcode claimed twice is a broken list: the program reports it and exits with -1.
void z80BuildTable(Z80DecodeTable& table, const Z80OpcodeDesc* list, Z80Handler defaultHandler);
