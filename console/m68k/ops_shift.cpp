// Shifts and rotates: register forms (count 1 to 8, or a data register modulo 64) and the
// word-in-memory forms that shift by one.
#include "console/m68k/cpu.h"
#include "console/m68k/handlers.h"

namespace {

enum class Kind { kAsl, kAsr, kLsl, kLsr, kRol, kRor, kRoxl, kRoxr };

// What one shift computes: the masked result, the values for C, V and X, and in changed the SR
// bits the operation may alter. SetShiftFlags adds N and Z to those, so a bit that is in changed
// but not in flags is cleared.
struct Outcome {
  uint32_t result;
  uint16_t flags;  // C, V and, when the operation sets it, X
  uint16_t changed;
};

bool Bit(uint64_t value, uint32_t n) { return (value >> n & 1) != 0; }

uint16_t CarryAndExtend(bool carry) { return carry ? kSrCarry | kSrExtend : 0; }

constexpr uint16_t kCarryOverflow = kSrCarry | kSrOverflow;
constexpr uint16_t kCarryOverflowExtend = kCarryOverflow | kSrExtend;

// A count of 0 clears C and keeps X; X and V only change where the operation defines them.
Outcome ShiftByCount(Console& c, Kind kind, uint32_t value, uint32_t count) {
  const uint32_t bits = c.m68k.size * 8;
  const uint64_t mask = c.m68k.valueMask;
  // Bits above the operand size are dropped, so a byte or word shift of a data register neither
  // reads nor carries its upper bits.
  value &= c.m68k.valueMask;
  const bool negative = Bit(value, bits - 1);
  const bool extend = (c.m68k.sr & kSrExtend) != 0;

  if (count == 0) {
    // ROXL and ROXR by zero copy X into C; every other kind clears C. V is cleared for all kinds,
    // since it is in changed but never in flags.
    const bool throughExtend = kind == Kind::kRoxl || kind == Kind::kRoxr;
    return {value, static_cast<uint16_t>(throughExtend && extend ? kSrCarry : 0), kCarryOverflow};
  }
  switch (kind) {
    case Kind::kAsl: {
      // V: the sign bit changed at some point, that is the bits that pass through it differ.
      bool overflow = value != 0;
      // At or past the width, every bit passes through the sign, so V is set for any nonzero
      // value. Otherwise passing covers the top count + 1 bits: for a word shifted by 2 it is
      // 0xE000, and 0x4000 sets V because those bits read 010, neither all clear nor all set.
      if (count < bits) {
        const uint64_t passing = mask & ~((uint64_t{1} << (bits - count - 1)) - 1);
        overflow = (value & passing) != 0 && (value & passing) != passing;
      }
      const uint32_t result = count >= bits ? 0 : static_cast<uint32_t>((uint64_t{value} << count) & mask);
      // The last bit out is bit bits - count: bit 13 for a word shifted by 3, or bit 0 when the
      // count equals the width. Past the width, C and X are clear, and the count test also keeps
      // the bit index from wrapping.
      const bool carry = count <= bits && Bit(value, bits - count);
      return {result, static_cast<uint16_t>(CarryAndExtend(carry) | (overflow ? kSrOverflow : 0)),
              kCarryOverflowExtend};
    }
    case Kind::kAsr: {
      // OR-ing in the bits above the mask sign-extends a negative operand, so the right shift of
      // the signed 64-bit value brings in copies of the sign: byte 0x81 shifted by 1 gives 0xC0,
      // with C set from bit 0.
      const int64_t signedValue = negative ? static_cast<int64_t>(value | ~mask) : value;
      // At or past the width, every bit has been replaced by the sign, which is also the last bit
      // out.
      if (count >= bits) return {negative ? c.m68k.valueMask : 0, CarryAndExtend(negative), kCarryOverflowExtend};
      return {static_cast<uint32_t>((signedValue >> count) & static_cast<int64_t>(mask)),
              CarryAndExtend(Bit(static_cast<uint64_t>(signedValue), count - 1)), kCarryOverflowExtend};
    }
    case Kind::kLsl: {
      const uint32_t result = count >= bits ? 0 : static_cast<uint32_t>((uint64_t{value} << count) & mask);
      // C and X are computed as for ASL; V is in changed but not in flags, so LSL always clears
      // it.
      return {result, CarryAndExtend(count <= bits && Bit(value, bits - count)), kCarryOverflowExtend};
    }
    case Kind::kLsr: {
      const uint32_t result = count >= bits ? 0 : value >> count;
      // The last bit out is bit count - 1; at a count beyond the width, C and X are clear.
      return {result, CarryAndExtend(count <= bits && Bit(value, count - 1)), kCarryOverflowExtend};
    }
    case Kind::kRol:
    case Kind::kRor: {
      // Both directions become a left rotation: ROR of a word by 3 is a left rotation by 13. A
      // count that is a multiple of the width gives 0, which leaves the value as it was, because
      // value >> bits is 0 once the value is masked.
      const uint32_t left = (kind == Kind::kRol ? count : bits - count % bits) % bits;
      const auto result = static_cast<uint32_t>(((uint64_t{value} << left) | (uint64_t{value} >> (bits - left))) & mask);
      // The last bit rotated out lands at bit 0 for ROL and at the top bit for ROR. X is not in
      // changed, so it keeps its value.
      const bool carry = kind == Kind::kRol ? Bit(result, 0) : Bit(result, bits - 1);
      return {result, static_cast<uint16_t>(carry ? kSrCarry : 0), kCarryOverflow};
    }
    case Kind::kRoxl:
    case Kind::kRoxr: {
      // X sits above the operand's top bit: the rotation is over bits + 1.
      const uint32_t width = bits + 1;
      const uint64_t full = (extend ? uint64_t{1} << bits : 0) | value;
      // Works as for ROL and ROR, but over width: ROXR of a byte by 1 is a left rotation of the
      // nine bits by 8.
      const uint32_t left = (kind == Kind::kRoxl ? count : width - count % width) % width;
      const uint64_t rotated = ((full << left) | (full >> (width - left))) & ((uint64_t{1} << width) - 1);
      // Bit bits of the rotated value is the new X, and it is copied to C as well.
      return {static_cast<uint32_t>(rotated & mask), CarryAndExtend(Bit(rotated, bits)), kCarryOverflowExtend};
    }
  }
  // Reached only for a kind outside the enumeration: the value comes back untouched, and C, V and
  // X are left alone.
  return {value, 0, 0};
}

void SetShiftFlags(Console& c, const Outcome& outcome) {
  m68kSetFlags(c, static_cast<uint16_t>(kSrNegative | kSrZero | outcome.changed),
               static_cast<uint16_t>(m68kNzFlags(c, outcome.result) | outcome.flags));
}

// Fields (count or count register, size, register-count flag, data register). Returns the
// count used.
uint32_t ShiftRegister(Console& c, Kind kind) {
  m68kSetSize(c, c.m68k.fields[1]);
  const uint32_t countField = c.m68k.fields[0];
  uint32_t count;
  // With the register flag set, the count is the named data register's value modulo 64, so a
  // register holding 65 shifts by 1. Otherwise the immediate count is used, with 0 standing for 8.
  if (c.m68k.fields[2] != 0) {
    count = c.m68k.d(countField) % 64;
  } else {
    count = countField == 0 ? 8 : countField;
  }
  const M68kOperand dn{&c.m68k.d(c.m68k.fields[3]), 0};
  const Outcome outcome = ShiftByCount(c, kind, m68kRead(c, dn), count);
  // Flags are set from the outcome before the write, and the count is returned for the caller's
  // cost.
  SetShiftFlags(c, outcome);
  m68kWrite(c, dn, outcome.result);
  return count;
}

// The memory forms are word-sized and always shift by one; fields[0] gives the effective address.
uint32_t ShiftMemory(Console& c, Kind kind) {
  m68kUseSize(c, kM68kWord);
  M68kOperand operand;
  m68kAddress(c, operand, c.m68k.fields[0], kPredecrementOther);
  const Outcome outcome = ShiftByCount(c, kind, m68kRead(c, operand), 1);
  SetShiftFlags(c, outcome);
  m68kWrite(c, operand, outcome.result);
  return 1;
}

}  // namespace

uint32_t m68kOpAsrRegister(Console& c) {
  ShiftRegister(c, Kind::kAsr);
  return 1;
}
uint32_t m68kOpAslRegister(Console& c) {
  ShiftRegister(c, Kind::kAsl);
  return 1;
}
uint32_t m68kOpLslRegister(Console& c) {
  ShiftRegister(c, Kind::kLsl);
  return 1;
}
uint32_t m68kOpRoxrRegister(Console& c) {
  ShiftRegister(c, Kind::kRoxr);
  return 1;
}
uint32_t m68kOpRoxlRegister(Console& c) {
  ShiftRegister(c, Kind::kRoxl);
  return 1;
}
uint32_t m68kOpRorRegister(Console& c) {
  ShiftRegister(c, Kind::kRor);
  return 1;
}
uint32_t m68kOpRolRegister(Console& c) {
  ShiftRegister(c, Kind::kRol);
  return 1;
}

// The one register shift whose cost grows with its count.
uint32_t m68kOpLsrRegister(Console& c) {
  const uint32_t count = ShiftRegister(c, Kind::kLsr);
  // The other register forms return 1 whatever their count; here the count itself is added to the
  // cost.
  return 1 + m68kLongCost(c) + 1 + count + 1;
}

uint32_t m68kOpAsrMemory(Console& c) { return ShiftMemory(c, Kind::kAsr); }
uint32_t m68kOpAslMemory(Console& c) { return ShiftMemory(c, Kind::kAsl); }
uint32_t m68kOpLsrMemory(Console& c) { return ShiftMemory(c, Kind::kLsr); }
uint32_t m68kOpLslMemory(Console& c) { return ShiftMemory(c, Kind::kLsl); }
uint32_t m68kOpRoxrMemory(Console& c) { return ShiftMemory(c, Kind::kRoxr); }
uint32_t m68kOpRoxlMemory(Console& c) { return ShiftMemory(c, Kind::kRoxl); }
uint32_t m68kOpRorMemory(Console& c) { return ShiftMemory(c, Kind::kRor); }
uint32_t m68kOpRolMemory(Console& c) { return ShiftMemory(c, Kind::kRol); }
