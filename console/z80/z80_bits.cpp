// Rotates, shifts, bit tests, bit set and reset, and the nibble rotates RLD and RRD.
#include "console/z80/z80_core.h"
#include "console/z80/z80_handlers.h"

namespace {

// The shifted value; carry receives the bit shifted out.
template <Z80ShiftOp op>
uint8_t z80Shift(uint8_t value, uint8_t& carry) {
  const uint8_t carryIn = z80F() & kZ80FlagC;
  carry = (op == kZ80Rlc || op == kZ80Rl || op == kZ80Sla || op == kZ80Sll) ? value >> 7 : value & 1;
  switch (op) {
    case kZ80Rlc: return static_cast<uint8_t>(value << 1 | carry);
    case kZ80Rrc: return static_cast<uint8_t>(value >> 1 | carry << 7);
    case kZ80Rl: return static_cast<uint8_t>(value << 1 | carryIn);
    case kZ80Rr: return static_cast<uint8_t>(value >> 1 | carryIn << 7);
    case kZ80Sla: return static_cast<uint8_t>(value << 1);
    case kZ80Sra: return static_cast<uint8_t>((value >> 1) | (value & 0x80));
    case kZ80Sll: return static_cast<uint8_t>(value << 1 | 1);
    case kZ80Srl: return static_cast<uint8_t>(value >> 1);
  }
  return value;
}

template <Z80ShiftOp op>
uint8_t z80ShiftWithFlags(uint8_t value) {
  uint8_t carry = 0;
  const uint8_t result = z80Shift<op>(value, carry);
  z80F() = static_cast<uint8_t>(kZ80SzpFlags[result] | carry);
  return result;
}

// The memory operand of a CB form: (HL), or (IX+d) / (IY+d) with the displacement that the CB
// prefix skipped, now two bytes behind PC.
uint16_t z80CbOperand() {
  if (!z80Indexed()) return z80HLPlain();
  const int8_t displacement = static_cast<int8_t>(z80Read(static_cast<uint16_t>(z80.pc - 2)));
  return static_cast<uint16_t>(z80IndexRegister() + displacement);
}

// BIT: Z and P/V tell whether the bit is 0; S, bit 5 and bit 3 change only when they are the bit
// tested, and then take its value.
void z80TestBit(uint16_t bit, uint8_t value) {
  const uint8_t mask = static_cast<uint8_t>(1 << bit);
  const uint8_t tested = value & mask;
  const uint8_t shown = mask & (kZ80FlagS | kZ80Flags53);
  z80F() = static_cast<uint8_t>((z80F() & (kZ80FlagC | kZ80FlagS | kZ80Flags53) & ~shown) | (tested & shown) |
                                kZ80FlagH | (tested == 0 ? kZ80FlagZ | kZ80FlagPV : 0));
}

template <bool set>
uint8_t z80SetRes(uint16_t bit, uint8_t value) {
  const uint8_t mask = static_cast<uint8_t>(1 << bit);
  return set ? value | mask : value & ~mask;
}

// A CB form on a register: with an index register selected it works on (IX+d) and also leaves
// the result in the register.
template <typename Operation>
int32_t z80CbRegisterForm(uint16_t code, Operation operation) {
  if (!z80Indexed()) {
    z80.main[code] = operation(z80.main[code]);
    return z80Done(8);
  }
  const uint16_t address = z80CbOperand();
  const uint8_t result = operation(z80Read(address));
  z80Write(address, result);
  z80.main[code] = result;
  return z80Done(23);
}

template <typename Operation>
int32_t z80CbMemoryForm(Operation operation) {
  const uint16_t address = z80CbOperand();
  z80Write(address, operation(z80Read(address)));
  return z80Done(15, 23);
}

}  // namespace

// RLCA, RRCA, RLA, RRA: S, Z and P/V keep their values.
template <Z80ShiftOp op>
int32_t z80OpRotateA(int32_t, const uint16_t*) {
  uint8_t carry = 0;
  const uint8_t result = z80Shift<op>(z80A(), carry);
  z80A() = result;
  z80F() = static_cast<uint8_t>((z80F() & (kZ80FlagS | kZ80FlagZ | kZ80FlagPV)) | (result & kZ80Flags53) | carry);
  return z80Done(4);
}

template <Z80ShiftOp op>
int32_t z80OpShiftRegister(int32_t, const uint16_t* operands) {
  return z80CbRegisterForm(operands[0], z80ShiftWithFlags<op>);
}

template <Z80ShiftOp op>
int32_t z80OpShiftMemory(int32_t, const uint16_t*) {
  return z80CbMemoryForm(z80ShiftWithFlags<op>);
}

int32_t z80OpBIT(int32_t, const uint16_t* operands) {
  if (z80Indexed()) {
    z80TestBit(operands[0], z80Read(z80CbOperand()));
    return z80Done(20);
  }
  z80TestBit(operands[0], z80.main[operands[1]]);
  return z80Done(8);
}

int32_t z80OpBITm(int32_t, const uint16_t* operands) {
  z80TestBit(operands[0], z80Read(z80CbOperand()));
  return z80Done(12, 20);
}

template <bool set>
int32_t z80OpSetResRegister(int32_t, const uint16_t* operands) {
  const uint16_t bit = operands[0];
  return z80CbRegisterForm(operands[1], [bit](uint8_t value) { return z80SetRes<set>(bit, value); });
}

template <bool set>
int32_t z80OpSetResMemory(int32_t, const uint16_t* operands) {
  const uint16_t bit = operands[0];
  return z80CbMemoryForm([bit](uint8_t value) { return z80SetRes<set>(bit, value); });
}

// RLD and RRD rotate the three nibbles of A's low half and the byte at (HL).
int32_t z80OpRLD(int32_t, const uint16_t*) {
  const uint16_t address = z80HLPlain();
  const uint8_t value = z80Read(address);
  const uint8_t a = z80A();
  z80Write(address, static_cast<uint8_t>(value << 4 | (a & 0x0F)));
  z80A() = static_cast<uint8_t>((a & 0xF0) | value >> 4);
  z80F() = static_cast<uint8_t>(kZ80SzpFlags[z80A()] | (z80F() & kZ80FlagC));
  return z80Done(18);
}

int32_t z80OpRRD(int32_t, const uint16_t*) {
  const uint16_t address = z80HLPlain();
  const uint8_t value = z80Read(address);
  const uint8_t a = z80A();
  z80Write(address, static_cast<uint8_t>(a << 4 | value >> 4));
  z80A() = static_cast<uint8_t>((a & 0xF0) | (value & 0x0F));
  z80F() = static_cast<uint8_t>(kZ80SzpFlags[z80A()] | (z80F() & kZ80FlagC));
  return z80Done(18);
}

template int32_t z80OpRotateA<kZ80Rlc>(int32_t, const uint16_t*);
template int32_t z80OpRotateA<kZ80Rrc>(int32_t, const uint16_t*);
template int32_t z80OpRotateA<kZ80Rl>(int32_t, const uint16_t*);
template int32_t z80OpRotateA<kZ80Rr>(int32_t, const uint16_t*);
template int32_t z80OpSetResRegister<true>(int32_t, const uint16_t*);
template int32_t z80OpSetResRegister<false>(int32_t, const uint16_t*);
template int32_t z80OpSetResMemory<true>(int32_t, const uint16_t*);
template int32_t z80OpSetResMemory<false>(int32_t, const uint16_t*);
template int32_t z80OpShiftRegister<kZ80Rlc>(int32_t, const uint16_t*);
template int32_t z80OpShiftRegister<kZ80Rrc>(int32_t, const uint16_t*);
template int32_t z80OpShiftRegister<kZ80Rl>(int32_t, const uint16_t*);
template int32_t z80OpShiftRegister<kZ80Rr>(int32_t, const uint16_t*);
template int32_t z80OpShiftRegister<kZ80Sla>(int32_t, const uint16_t*);
template int32_t z80OpShiftRegister<kZ80Sra>(int32_t, const uint16_t*);
template int32_t z80OpShiftRegister<kZ80Sll>(int32_t, const uint16_t*);
template int32_t z80OpShiftRegister<kZ80Srl>(int32_t, const uint16_t*);
template int32_t z80OpShiftMemory<kZ80Rlc>(int32_t, const uint16_t*);
template int32_t z80OpShiftMemory<kZ80Rrc>(int32_t, const uint16_t*);
template int32_t z80OpShiftMemory<kZ80Rl>(int32_t, const uint16_t*);
template int32_t z80OpShiftMemory<kZ80Rr>(int32_t, const uint16_t*);
template int32_t z80OpShiftMemory<kZ80Sla>(int32_t, const uint16_t*);
template int32_t z80OpShiftMemory<kZ80Sra>(int32_t, const uint16_t*);
template int32_t z80OpShiftMemory<kZ80Sll>(int32_t, const uint16_t*);
template int32_t z80OpShiftMemory<kZ80Srl>(int32_t, const uint16_t*);
