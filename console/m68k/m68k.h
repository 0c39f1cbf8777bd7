#pragma once

#include <cstdint>

struct Console;

// The console's 68000; memory is reached only through the bus operations.
// Loads the stack pointer and the program counter from the reset vectors, in supervisor mode with
// every interrupt masked.
void m68kReset(Console& console);
// Accepts a pending interrupt if allowed, then executes one instruction; returns its cost in
// core cycles (0 is possible).
uint32_t m68kStep(Console& console);
void m68kRequestInterrupt(Console& console, int32_t level);
void m68kTakeException(Console& console, uint32_t vectorAddress);

// Status register bits.
constexpr uint16_t kSrCarry = 0x0001;
constexpr uint16_t kSrOverflow = 0x0002;
constexpr uint16_t kSrZero = 0x0004;
constexpr uint16_t kSrNegative = 0x0008;
constexpr uint16_t kSrExtend = 0x0010;
constexpr uint16_t kSrInterruptMask = 0x0700;
constexpr uint16_t kSrSupervisor = 0x2000;
constexpr uint16_t kSrTrace = 0x8000;  // stored, without effect

struct M68kState {
  uint32_t regs[16] = {};  // D0-D7, then A0-A7; A7 is always the active stack pointer
  uint32_t pc = 0;
  uint16_t sr = 0;
  uint32_t savedUsp = 0;  // the user stack pointer while in supervisor mode
  uint32_t savedSsp = 0;  // the supervisor stack pointer while in user mode
  int8_t pendingLevel = -1;  // -1 when no interrupt is pending
  uint16_t opcode = 0;
  uint16_t fields[4] = {};  // the operand fields of the current opcode, in pattern order
  // Operand size of the current instruction: 1, 2 or 4 bytes, with the value mask, its sign bit
  // and the register bits a write of that size keeps.
  uint32_t size = 0;
  uint32_t valueMask = 0;
  uint32_t signBit = 0;
  uint32_t keepMask = 0;

  uint32_t& d(uint32_t n) { return regs[n]; }
  uint32_t& a(uint32_t n) { return regs[8 + n]; }
  uint32_t d(uint32_t n) const { return regs[n]; }
  uint32_t a(uint32_t n) const { return regs[8 + n]; }
  bool operator==(const M68kState&) const = default;
};

// An instruction form: a 16-character opcode pattern ("0"/"1" fixed, letters for operand fields,
// one field per run of one letter) with, per field, the allowed bit patterns ("0"/"1" must match,
// "r" any, "!" any but not with byte size in bits 7-6, "?" any but not with MOVE byte size in bits
// 13-12; no list accepts every value).
using M68kHandler = uint32_t (*)(Console& console);
struct M68kPatternList {
  const char* const* patterns;
  uint32_t count;
};
struct M68kDescription {
  uint8_t index;
  const char* pattern;
  M68kPatternList fields[8];
  M68kHandler handler;
  const char* mnemonic;  // the form's name, for diagnostics
};

// What the decode table holds for one opcode: the form's handler, its first four operand fields
// already extracted, the form and its index. The description is null (index 0) for an opcode no
// form produces; its handler takes the illegal-instruction exception.
struct M68kDecodeEntry {
  M68kHandler handler;
  const M68kDescription* description;
  uint16_t fields[4];
  uint8_t index;
};
inline constexpr uint32_t kM68kOpcodes = 0x10000;

// The table of the instruction list, built the first time it is asked for and constant from
// then on: kM68kOpcodes entries.
const M68kDecodeEntry* m68kDecodeTable();
inline const M68kDecodeEntry& m68kDecode(uint16_t opcode) { return m68kDecodeTable()[opcode]; }

// Fills a table of kM68kOpcodes entries from a list of forms; an opcode two forms claim is
// fatal.
void m68kBuildDecodeTable(const M68kDescription* list, uint32_t count, M68kDecodeEntry* table);
