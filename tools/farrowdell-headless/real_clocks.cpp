#include "tools/farrowdell-headless/real_clocks.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <vector>

namespace {

// ---- Addressing modes ---------------------------------------------------------------------------

// The twelve modes of a 6-bit effective-address field, in the order of the table below.
enum Mode : uint8_t {
  kDn,
  kAn,
  kIndirect,
  kPostincrement,
  kPredecrement,
  kDisplacement,
  kIndexed,
  kAbsoluteWord,
  kAbsoluteLong,
  kPcDisplacement,
  kPcIndexed,
  kImmediate,
  kModeCount,
};

Mode ModeOf(uint32_t field) {
  const uint32_t mode = field >> 3 & 7;
  if (mode < 7) return static_cast<Mode>(mode);
  const uint32_t reg = field & 7;
  return reg <= 4 ? static_cast<Mode>(kAbsoluteWord + reg) : kImmediate;
}

// What each mode adds, by use: reading an operand of a byte or word and of a long, writing MOVE's
// destination (where the predecrement costs nothing extra), LEA's and JMP's whole cost, and the
// base of MOVEM each way (plus 4 clocks a word, 8 a long). 0 where the mode is not allowed.
struct ModeClocks {
  const char* mode;
  uint8_t read, readLong, write, writeLong, lea, jmp, movemOut, movemIn;
};
constexpr ModeClocks kModeClocks[kModeCount] = {
    // mode          read  long  write long  LEA  JMP  MOVEM out in
    {"Dn",           0,    0,    0,    0,    0,   0,   0,        0},
    {"An",           0,    0,    0,    0,    0,   0,   0,        0},
    {"(An)",         4,    8,    4,    8,    4,   8,   8,        12},
    {"(An)+",        4,    8,    4,    8,    0,   0,   0,        12},
    {"-(An)",        6,    10,   4,    8,    0,   0,   8,        0},
    {"d16(An)",      8,    12,   8,    12,   8,   10,  12,       16},
    {"d8(An,Xn)",    10,   14,   10,   14,   12,  14,  14,       18},
    {"abs.W",        8,    12,   8,    12,   8,   10,  12,       16},
    {"abs.L",        12,   16,   12,   16,   12,  12,  16,       20},
    {"d16(PC)",      8,    12,   0,    0,    8,   10,  0,        16},
    {"d8(PC,Xn)",    10,   14,   0,    0,    12,  14,  0,        18},
    {"#imm",         4,    8,    0,    0,    0,   0,   0,        0},
};

// ---- Instruction forms --------------------------------------------------------------------------

// How a form's clocks grow beyond its base.
enum class Rule : uint8_t {
  kFixed,                  // the base
  kRead,                   // + reading the operand at bits 5-0
  kReadLong,               // + reading the long operand at bits 5-0
  kReadLongPlus2,          // + reading the long operand, + 2 more when it is a register or immediate
  kRegisterOr,             // `other` for a register operand, else base + reading it
  kRegisterOrLong,         // the same with a long operand
  kMove,                   // + reading the source + writing the destination (bits 11-6)
  kMoveLong,
  kLea,                    // + LEA's clocks for the mode
  kJmp,                    // + JMP's clocks for the mode
  kMovemOut,               // + MOVEM's base for the mode + 4 (8 for long) per register
  kMovemIn,
  kShift,                  // + 2 per bit shifted (count from the opcode or a data register)
  kBranch,                 // base when taken, `other` (a byte displacement) or 12 (word) when not
  kDbcc,                   // condition true: base; counter expired: `other`; else loops: 10
  kScc,                    // register: base when false, base + 2 when true; memory: `other` + reading
  kBitNumber,              // a data register target: base, 2 fewer for bit numbers below 16
  kMulu,                   // + 2 per one bit of the source word, + reading it
  kMuls,                   // + 2 per change between neighbouring bits of the source word (and a 0 below it)
  kDivu,                   // the division's steps, + reading the divisor
  kDivs,
  kTrapv,                  // base, or `other` when V is set (the trap)
};

struct FormClocks {
  const char* pattern;  // the opcode's bits, highest first: "0"/"1" must match, "x" is free
  uint16_t clocks;
  Rule rule;
  uint16_t other;
  const char* form;
};

// From the manual's instruction timing tables. The first form whose pattern matches an opcode is
// the opcode's; the sizes in bits 7-6 are 00 (byte), 01 (word), 10 (long) except where noted.
constexpr FormClocks kForms[] = {
    {"0100111001110001", 4, Rule::kFixed, 0, "NOP"},
    {"0100111001110101", 16, Rule::kFixed, 0, "RTS"},
    {"0100111001110011", 20, Rule::kFixed, 0, "RTE"},
    {"0100111001110111", 20, Rule::kFixed, 0, "RTR"},
    {"0100111001110010", 4, Rule::kFixed, 0, "STOP"},
    {"0100111001110000", 132, Rule::kFixed, 0, "RESET"},
    {"0100111001110110", 4, Rule::kTrapv, 34, "TRAPV"},
    {"010011100100xxxx", 34, Rule::kFixed, 0, "TRAP"},
    {"0100111001010xxx", 16, Rule::kFixed, 0, "LINK"},
    {"0100111001011xxx", 12, Rule::kFixed, 0, "UNLK"},
    {"010011100110xxxx", 4, Rule::kFixed, 0, "MOVE USP"},
    {"0000000000111100", 20, Rule::kFixed, 0, "ORI to CCR"},
    {"0000000001111100", 20, Rule::kFixed, 0, "ORI to SR"},
    {"0000001000111100", 20, Rule::kFixed, 0, "ANDI to CCR"},
    {"0000001001111100", 20, Rule::kFixed, 0, "ANDI to SR"},
    {"0000101000111100", 20, Rule::kFixed, 0, "EORI to CCR"},
    {"0000101001111100", 20, Rule::kFixed, 0, "EORI to SR"},
    {"0100011011xxxxxx", 12, Rule::kRead, 0, "MOVE to SR"},
    {"0100010011xxxxxx", 12, Rule::kRead, 0, "MOVE to CCR"},
    {"0100000011xxxxxx", 8, Rule::kRegisterOr, 6, "MOVE from SR"},
    {"0100100001000xxx", 4, Rule::kFixed, 0, "SWAP"},
    {"010010001x000xxx", 4, Rule::kFixed, 0, "EXT"},
    {"0100100010xxxxxx", 4, Rule::kMovemOut, 0, "MOVEM.W to memory"},
    {"0100100011xxxxxx", 8, Rule::kMovemOut, 0, "MOVEM.L to memory"},
    {"0100110010xxxxxx", 4, Rule::kMovemIn, 0, "MOVEM.W to registers"},
    {"0100110011xxxxxx", 8, Rule::kMovemIn, 0, "MOVEM.L to registers"},
    {"0100100001xxxxxx", 8, Rule::kLea, 0, "PEA"},
    {"0100111010xxxxxx", 8, Rule::kJmp, 0, "JSR"},
    {"0100111011xxxxxx", 0, Rule::kJmp, 0, "JMP"},
    {"0100xxx111xxxxxx", 0, Rule::kLea, 0, "LEA"},
    // NEGX, CLR, NEG, NOT.
    {"01000xx00xxxxxxx", 8, Rule::kRegisterOr, 4, "NEGX/CLR/NEG/NOT.B/W"},
    {"01000xx010xxxxxx", 12, Rule::kRegisterOrLong, 6, "NEGX/CLR/NEG/NOT.L"},
    {"010010100xxxxxxx", 4, Rule::kRead, 0, "TST.B/W"},
    {"0100101010xxxxxx", 4, Rule::kReadLong, 0, "TST.L"},
    {"0101xxxx11001xxx", 12, Rule::kDbcc, 14, "DBcc"},
    {"0101xxxx11xxxxxx", 4, Rule::kScc, 8, "Scc"},
    {"0101xxxx01001xxx", 8, Rule::kFixed, 0, "ADDQ/SUBQ.W to An"},
    {"0101xxxx0xxxxxxx", 8, Rule::kRegisterOr, 4, "ADDQ/SUBQ.B/W"},
    {"0101xxxx10xxxxxx", 12, Rule::kRegisterOrLong, 8, "ADDQ/SUBQ.L"},
    {"01100001xxxxxxxx", 18, Rule::kFixed, 0, "BSR"},
    {"01100000xxxxxxxx", 10, Rule::kFixed, 0, "BRA"},
    {"0110xxxxxxxxxxxx", 10, Rule::kBranch, 8, "Bcc"},
    {"0111xxx0xxxxxxxx", 4, Rule::kFixed, 0, "MOVEQ"},
    // Line A and line F opcodes take their exceptions.
    {"1010xxxxxxxxxxxx", 34, Rule::kFixed, 0, "line A"},
    {"1111xxxxxxxxxxxx", 34, Rule::kFixed, 0, "line F"},
    // Shifts and rotates (bits 7-6 11: one bit of a word in memory).
    {"1110xxxx11xxxxxx", 8, Rule::kRead, 0, "shift or rotate memory"},
    {"1110xxxx0xxxxxxx", 6, Rule::kShift, 0, "shift or rotate register.B/W"},
    {"1110xxxx10xxxxxx", 8, Rule::kShift, 0, "shift or rotate register.L"},
    // OR, SUB, CMP and EOR, AND, ADD (bits 15-12: 1000, 1001, 1011, 1100, 1101) with their
    // multiply, divide, extended, address, exchange and BCD forms.
    {"1000xxx011xxxxxx", 0, Rule::kDivu, 0, "DIVU"},
    {"1000xxx111xxxxxx", 0, Rule::kDivs, 0, "DIVS"},
    {"1100xxx011xxxxxx", 38, Rule::kMulu, 0, "MULU"},
    {"1100xxx111xxxxxx", 38, Rule::kMuls, 0, "MULS"},
    {"1x00xxx100000xxx", 6, Rule::kFixed, 0, "ABCD/SBCD registers"},
    {"1x00xxx100001xxx", 18, Rule::kFixed, 0, "ABCD/SBCD memory"},
    {"1100xxx101000xxx", 6, Rule::kFixed, 0, "EXG data registers"},
    {"1100xxx101001xxx", 6, Rule::kFixed, 0, "EXG address registers"},
    {"1100xxx110001xxx", 6, Rule::kFixed, 0, "EXG data and address register"},
    {"1x01xxx10x000xxx", 4, Rule::kFixed, 0, "ADDX/SUBX.B/W registers"},
    {"1x01xxx110000xxx", 8, Rule::kFixed, 0, "ADDX/SUBX.L registers"},
    {"1x01xxx10x001xxx", 18, Rule::kFixed, 0, "ADDX/SUBX.B/W memory"},
    {"1x01xxx110001xxx", 30, Rule::kFixed, 0, "ADDX/SUBX.L memory"},
    {"1011xxx10x001xxx", 12, Rule::kFixed, 0, "CMPM.B/W"},
    {"1011xxx110001xxx", 20, Rule::kFixed, 0, "CMPM.L"},
    {"1x01xxx011xxxxxx", 8, Rule::kRead, 0, "ADDA/SUBA.W"},
    {"1x01xxx111xxxxxx", 6, Rule::kReadLongPlus2, 0, "ADDA/SUBA.L"},
    {"1011xxx011xxxxxx", 6, Rule::kRead, 0, "CMPA.W"},
    {"1011xxx111xxxxxx", 6, Rule::kReadLong, 0, "CMPA.L"},
    {"1011xxx00xxxxxxx", 4, Rule::kRead, 0, "CMP.B/W"},
    {"1011xxx010xxxxxx", 6, Rule::kReadLong, 0, "CMP.L"},
    {"1011xxx10x000xxx", 4, Rule::kFixed, 0, "EOR.B/W to a data register"},
    {"1011xxx110000xxx", 8, Rule::kFixed, 0, "EOR.L to a data register"},
    {"1xxxxxx00xxxxxxx", 4, Rule::kRead, 0, "OR/SUB/AND/ADD.B/W to a register"},
    {"1xxxxxx010xxxxxx", 6, Rule::kReadLongPlus2, 0, "OR/SUB/AND/ADD.L to a register"},
    {"1xxxxxx10xxxxxxx", 8, Rule::kRead, 0, "OR/SUB/EOR/AND/ADD.B/W to memory"},
    {"1xxxxxx110xxxxxx", 12, Rule::kReadLong, 0, "OR/SUB/EOR/AND/ADD.L to memory"},
    // Bit operations and MOVEP (bits 15-12 0000, bit 8 set: a register holds the bit number).
    {"0000xxx1x0001xxx", 16, Rule::kFixed, 0, "MOVEP.W"},
    {"0000xxx1x1001xxx", 24, Rule::kFixed, 0, "MOVEP.L"},
    {"0000xxx100000xxx", 6, Rule::kFixed, 0, "BTST register, Dn"},
    {"0000xxx100111100", 10, Rule::kFixed, 0, "BTST register, #"},
    {"0000xxx100xxxxxx", 4, Rule::kRead, 0, "BTST register, memory"},
    {"0000xxx101000xxx", 8, Rule::kBitNumber, 0, "BCHG register, Dn"},
    {"0000xxx110000xxx", 10, Rule::kBitNumber, 0, "BCLR register, Dn"},
    {"0000xxx111000xxx", 8, Rule::kBitNumber, 0, "BSET register, Dn"},
    {"0000xxx1xxxxxxxx", 8, Rule::kRead, 0, "BCHG/BCLR/BSET register, memory"},
    {"0000100000000xxx", 10, Rule::kFixed, 0, "BTST #, Dn"},
    {"0000100000xxxxxx", 8, Rule::kRead, 0, "BTST #, memory"},
    {"0000100001000xxx", 12, Rule::kBitNumber, 0, "BCHG #, Dn"},
    {"0000100010000xxx", 14, Rule::kBitNumber, 0, "BCLR #, Dn"},
    {"0000100011000xxx", 12, Rule::kBitNumber, 0, "BSET #, Dn"},
    {"00001000xxxxxxxx", 12, Rule::kRead, 0, "BCHG/BCLR/BSET #, memory"},
    // ORI, ANDI, SUBI, ADDI, EORI (bits 11-9 000, 001, 010, 011, 101) and CMPI (110).
    {"000011000x000xxx", 8, Rule::kFixed, 0, "CMPI.B/W to Dn"},
    {"0000110000xxxxxx", 8, Rule::kRead, 0, "CMPI.B to memory"},
    {"0000110001xxxxxx", 8, Rule::kRead, 0, "CMPI.W to memory"},
    {"0000110010000xxx", 14, Rule::kFixed, 0, "CMPI.L to Dn"},
    {"0000110010xxxxxx", 12, Rule::kReadLong, 0, "CMPI.L to memory"},
    {"0000xxx00x000xxx", 8, Rule::kFixed, 0, "ORI/ANDI/SUBI/ADDI/EORI.B/W to Dn"},
    {"0000xxx00xxxxxxx", 12, Rule::kRead, 0, "ORI/ANDI/SUBI/ADDI/EORI.B/W to memory"},
    {"0000xxx010000xxx", 16, Rule::kFixed, 0, "ORI/ANDI/SUBI/ADDI/EORI.L to Dn"},
    {"0000xxx010xxxxxx", 20, Rule::kReadLong, 0, "ORI/ANDI/SUBI/ADDI/EORI.L to memory"},
    // MOVE and MOVEA (bits 13-12: 01 byte, 11 word, 10 long).
    {"00x1xxxxxxxxxxxx", 4, Rule::kMove, 0, "MOVE/MOVEA.B/W"},
    {"0010xxxxxxxxxxxx", 4, Rule::kMoveLong, 0, "MOVE/MOVEA.L"},
};

// Exception processing, from the manual's exception timing table.
constexpr uint32_t kInterruptClocks = 44;
constexpr uint32_t kTrapClocks = 34;  // illegal instruction, line A and F, privilege violation
constexpr uint32_t kZeroDivideClocks = 38;
constexpr const char* kNotDecoded = "not decoded";
// Refused in user mode (a privilege violation): MOVE to SR, ANDI, EORI and ORI to SR, MOVE USP,
// RESET, STOP, RTE.
constexpr const char* kPrivileged[] = {"0100011011xxxxxx", "0000x01001111100", "0000000001111100",
                                       "010011100110xxxx", "010011100111001x", "0100111001110000",
                                       "0100111001110011"};

bool Matches(const char* pattern, uint32_t opcode) {
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t bit = opcode >> (15 - i) & 1;
    if ((pattern[i] == '0' && bit != 0) || (pattern[i] == '1' && bit != 1)) return false;
  }
  return true;
}

// The form of every opcode our 68000 decodes, by its index in kForms; -1 for the rest, which it
// takes as illegal instructions.
const std::vector<int16_t>& FormTable() {
  static const std::vector<int16_t> table = [] {
    std::vector<int16_t> made(kM68kOpcodes, -1);
    for (uint32_t opcode = 0; opcode < kM68kOpcodes; ++opcode) {
      if (m68kDecode(static_cast<uint16_t>(opcode)).description == nullptr) continue;
      for (size_t i = 0; i < std::size(kForms); ++i) {
        if (Matches(kForms[i].pattern, opcode)) {
          made[opcode] = static_cast<int16_t>(i);
          break;
        }
      }
    }
    return made;
  }();
  return table;
}

// ---- Data-dependent costs -----------------------------------------------------------------------

bool Condition(uint32_t condition, uint16_t sr) {
  const bool c = sr & kSrCarry, v = sr & kSrOverflow, z = sr & kSrZero, n = sr & kSrNegative;
  switch (condition) {
    case 0: return true;
    case 1: return false;
    case 2: return !c && !z;
    case 3: return c || z;
    case 4: return !c;
    case 5: return c;
    case 6: return !z;
    case 7: return z;
    case 8: return !v;
    case 9: return v;
    case 10: return !n;
    case 11: return n;
    case 12: return n == v;
    case 13: return n != v;
    case 14: return !z && n == v;
    default: return z || n != v;
  }
}

// The word operand at bits 5-0, as the instruction reads it.
uint16_t SourceWord(const RealStep& step, uint32_t opcode) {
  const M68kState& cpu = step.before;
  const uint32_t reg = opcode & 7;
  const uint32_t extension = step.pc + 2;
  const auto word = [&](uint32_t address) { return step.read(step.memory, address & 0xFFFFFF); };
  const auto indexed = [&](uint32_t base) {
    const uint16_t brief = word(extension);
    const uint32_t index = cpu.regs[brief >> 12];
    const int32_t offset = brief & 0x0800 ? static_cast<int32_t>(index) : static_cast<int16_t>(index);
    return base + static_cast<int8_t>(brief) + offset;
  };
  switch (ModeOf(opcode & 0x3F)) {
    case kDn: return static_cast<uint16_t>(cpu.d(reg));
    case kAn: return static_cast<uint16_t>(cpu.a(reg));
    case kIndirect:
    case kPostincrement: return word(cpu.a(reg));
    case kPredecrement: return word(cpu.a(reg) - 2);
    case kDisplacement: return word(cpu.a(reg) + static_cast<int16_t>(word(extension)));
    case kIndexed: return word(indexed(cpu.a(reg)));
    case kAbsoluteWord: return word(static_cast<uint32_t>(static_cast<int16_t>(word(extension))));
    case kAbsoluteLong: return word(static_cast<uint32_t>(word(extension)) << 16 | word(extension + 2));
    case kPcDisplacement: return word(extension + static_cast<int16_t>(word(extension)));
    case kPcIndexed: return word(indexed(extension));
    default: return word(extension);
  }
}

// The division's steps, as the chip's microcode takes them.
uint32_t DivuClocks(uint32_t dividend, uint16_t divisor) {
  if ((dividend >> 16) >= divisor) return 10;
  uint32_t clocks = 76;
  const uint32_t shifted = static_cast<uint32_t>(divisor) << 16;
  for (int i = 0; i < 15; ++i) {
    const bool carry = dividend & 0x80000000u;
    dividend <<= 1;
    if (carry) {
      dividend -= shifted;
    } else {
      clocks += 4;
      if (dividend >= shifted) {
        dividend -= shifted;
        clocks -= 2;
      }
    }
  }
  return clocks;
}

uint32_t DivsClocks(int32_t dividend, int16_t divisor) {
  uint32_t clocks = dividend < 0 ? 14 : 12;
  const uint32_t magnitude = static_cast<uint32_t>(std::abs(static_cast<int64_t>(dividend)));
  const uint32_t divisorMagnitude = static_cast<uint32_t>(std::abs(static_cast<int32_t>(divisor)));
  if ((magnitude >> 16) >= divisorMagnitude) return clocks + 4;
  uint32_t quotient = magnitude / divisorMagnitude;
  clocks += 110;
  if (divisor >= 0) clocks = dividend >= 0 ? clocks - 2 : clocks + 2;
  for (int i = 0; i < 15; ++i) {
    if (!(quotient & 0x8000)) clocks += 2;
    quotient <<= 1;
  }
  return clocks;
}

uint32_t ShiftCount(const RealStep& step, uint32_t opcode) {
  const uint32_t field = opcode >> 9 & 7;
  if (opcode & 0x20) return step.before.d(field) & 63;
  return field == 0 ? 8 : field;
}

uint32_t FormClocksOf(const FormClocks& form, const RealStep& step, uint32_t opcode) {
  const Mode mode = ModeOf(opcode & 0x3F);
  const ModeClocks& clocks = kModeClocks[mode];
  const bool registerOperand = mode == kDn || mode == kAn;
  switch (form.rule) {
    case Rule::kFixed: return form.clocks;
    case Rule::kRead: return form.clocks + clocks.read;
    case Rule::kReadLong: return form.clocks + clocks.readLong;
    case Rule::kReadLongPlus2:
      return form.clocks + clocks.readLong + (registerOperand || mode == kImmediate ? 2 : 0);
    case Rule::kRegisterOr: return registerOperand ? form.other : form.clocks + clocks.read;
    case Rule::kRegisterOrLong: return registerOperand ? form.other : form.clocks + clocks.readLong;
    case Rule::kMove:
    case Rule::kMoveLong: {
      const bool isLong = form.rule == Rule::kMoveLong;
      const uint32_t destination = (opcode >> 3 & 0x38) | (opcode >> 9 & 7);
      const ModeClocks& written = kModeClocks[ModeOf(destination)];
      return form.clocks + (isLong ? clocks.readLong + written.writeLong : clocks.read + written.write);
    }
    case Rule::kLea: return form.clocks + clocks.lea;
    case Rule::kJmp: return form.clocks + clocks.jmp;
    case Rule::kMovemOut:
    case Rule::kMovemIn: {
      const uint32_t registers = std::popcount(step.read(step.memory, (step.pc + 2) & 0xFFFFFF));
      return (form.rule == Rule::kMovemOut ? clocks.movemOut : clocks.movemIn) + form.clocks * registers;
    }
    case Rule::kShift: return form.clocks + 2 * ShiftCount(step, opcode);
    case Rule::kBranch:
      if (Condition(opcode >> 8 & 15, step.before.sr)) return form.clocks;
      return (opcode & 0xFF) != 0 ? form.other : 12;
    case Rule::kDbcc:
      if (Condition(opcode >> 8 & 15, step.before.sr)) return form.clocks;
      return (step.before.d(opcode & 7) & 0xFFFF) == 0 ? form.other : 10;
    case Rule::kScc:
      if (!registerOperand) return form.other + clocks.read;
      return form.clocks + (Condition(opcode >> 8 & 15, step.before.sr) ? 2 : 0);
    case Rule::kBitNumber: {
      const uint32_t number = opcode & 0x0100 ? step.before.d(opcode >> 9 & 7)
                                              : step.read(step.memory, (step.pc + 2) & 0xFFFFFF);
      return form.clocks - ((number & 31) < 16 ? 2 : 0);
    }
    case Rule::kMulu: return form.clocks + clocks.read + 2 * std::popcount(SourceWord(step, opcode));
    case Rule::kMuls: {
      const uint32_t source = SourceWord(step, opcode);
      return form.clocks + clocks.read + 2 * std::popcount((source ^ source << 1) & 0xFFFF);
    }
    case Rule::kDivu:
    case Rule::kDivs: {
      const uint16_t divisor = SourceWord(step, opcode);
      if (divisor == 0) return kZeroDivideClocks + clocks.read;
      const uint32_t dividend = step.before.d(opcode >> 9 & 7);
      return clocks.read + (form.rule == Rule::kDivu
                                ? DivuClocks(dividend, divisor)
                                : DivsClocks(static_cast<int32_t>(dividend), static_cast<int16_t>(divisor)));
    }
    case Rule::kTrapv: return step.before.sr & kSrOverflow ? form.other : form.clocks;
  }
  return form.clocks;
}

}  // namespace

uint32_t m68kRealClocks(const RealStep& step) {
  const uint16_t opcode = step.read(step.memory, step.pc & 0xFFFFFF);
  const int16_t form = FormTable()[opcode];
  const uint32_t interrupt = step.interrupt ? kInterruptClocks : 0;
  const bool userMode = !(step.before.sr & kSrSupervisor) && !step.interrupt;
  const bool refused = userMode && std::any_of(std::begin(kPrivileged), std::end(kPrivileged),
                                               [&](const char* pattern) { return Matches(pattern, opcode); });
  if (form < 0 || refused) return interrupt + kTrapClocks;
  return interrupt + FormClocksOf(kForms[form], step, opcode);
}

const char* m68kRealForm(uint16_t opcode) {
  const int16_t form = FormTable()[opcode];
  return form < 0 ? kNotDecoded : kForms[form].form;
}
