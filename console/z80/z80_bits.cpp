// Rotates, shifts, bit tests, bit set and reset, and the nibble rotates RLD and RRD.
#include "console/z80/z80_core.h"
#include "console/z80/z80_handlers.h"

namespace {

// The shifted value; carry receives the bit shifted out.
template <Z80ShiftOp op>
uint8_t z80Shift(Z80State& z, uint8_t value, uint8_t& carry) {
  // The old C is read before anything writes F, because RL and RR rotate it into the value.
  const uint8_t carryIn = z80F(z) & kZ80FlagC;
  // Left shifts and rotates take bit 7 out, right ones take bit 0; for example, RL of 0x81 gives
  // carry 1 and result 0x02 when C was 0.
  carry = (op == kZ80Rlc || op == kZ80Rl || op == kZ80Sla || op == kZ80Sll) ? value >> 7 : value & 1;
  switch (op) {
    case kZ80Rlc: return static_cast<uint8_t>(value << 1 | carry);
    case kZ80Rrc: return static_cast<uint8_t>(value >> 1 | carry << 7);
    case kZ80Rl: return static_cast<uint8_t>(value << 1 | carryIn);
    case kZ80Rr: return static_cast<uint8_t>(value >> 1 | carryIn << 7);
    case kZ80Sla: return static_cast<uint8_t>(value << 1);
    // SRA repeats the sign bit: 0x81 becomes 0xC0 with carry 1.
    case kZ80Sra: return static_cast<uint8_t>((value >> 1) | (value & 0x80));
    // SLL shifts a 1 into bit 0: 0x80 becomes 0x01 with carry 1.
    case kZ80Sll: return static_cast<uint8_t>(value << 1 | 1);
    case kZ80Srl: return static_cast<uint8_t>(value >> 1);
  }
  return value;
}

template <Z80ShiftOp op>
uint8_t z80ShiftWithFlags(Z80State& z, uint8_t value) {
  uint8_t carry = 0;
  const uint8_t result = z80Shift<op>(z, value, carry);
  // The carry is 0 or 1, so it lands directly on C in bit 0.
  z80F(z) = static_cast<uint8_t>(kZ80SzpFlags[result] | carry);
  return result;
}

// The memory operand of a CB form: (HL), or (IX+d) / (IY+d) with the displacement that the CB
// prefix skipped, now two bytes behind PC.
uint16_t z80CbOperand(Z80State& z) {
  if (!z80Indexed(z)) return z80HLPlain(z);
  // The displacement is signed, so a byte 0xFE addresses the index register minus 2.
  const int8_t displacement = static_cast<int8_t>(z80Read(z, static_cast<uint16_t>(z.pc - 2)));
  return static_cast<uint16_t>(z80IndexRegister(z) + displacement);
}

// BIT: Z and P/V tell whether the bit is 0; S, bit 5 and bit 3 change only when they are the bit
// tested, and then take its value.
void z80TestBit(Z80State& z, uint16_t bit, uint8_t value) {
  const uint8_t mask = static_cast<uint8_t>(1 << bit);
  const uint8_t tested = value & mask;
  const uint8_t shown = mask & (kZ80FlagS | kZ80Flags53);
  // C, and any of S, 5 and 3 that is not the tested bit, keep their values; N is cleared and H is
  // set. BIT 7 of 0x80 sets S and clears Z and P/V. BIT 3 of 0x00 clears bit 3 and sets Z and P/V.
  z80F(z) = static_cast<uint8_t>((z80F(z) & (kZ80FlagC | kZ80FlagS | kZ80Flags53) & ~shown) | (tested & shown) |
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
int32_t z80CbRegisterForm(Z80State& z, uint16_t code, Operation operation) {
  if (!z80Indexed(z)) {
    z.main[code] = operation(z, z.main[code]);
    return z80Done(z, 8);
  }
  // With an index register, the operation reads and writes (IX+d) or (IY+d), then copies the same
  // result into the named register.
  const uint16_t address = z80CbOperand(z);
  const uint8_t result = operation(z, z80Read(z, address));
  z80Write(z, address, result);
  z.main[code] = result;
  return z80Done(z, 23);
}

template <typename Operation>
int32_t z80CbMemoryForm(Z80State& z, Operation operation) {
  const uint16_t address = z80CbOperand(z);
  // The address is worked out once, so the read and the write reach the same byte.
  z80Write(z, address, operation(z, z80Read(z, address)));
  return z80Done(z, 15, 23);
}

}  // namespace

// RLCA, RRCA, RLA, RRA: S, Z and P/V keep their values.
template <Z80ShiftOp op>
int32_t z80OpRotateA(Z80State& z, int32_t, const uint16_t*) {
  uint8_t carry = 0;
  const uint8_t result = z80Shift<op>(z, z80A(z), carry);
  z80A(z) = result;
  // S, Z and P/V keep their values, H and N are cleared, and bits 5 and 3 come from the new A.
  z80F(z) = static_cast<uint8_t>((z80F(z) & (kZ80FlagS | kZ80FlagZ | kZ80FlagPV)) | (result & kZ80Flags53) | carry);
  return z80Done(z, 4);
}

template <Z80ShiftOp op>
int32_t z80OpShiftRegister(Z80State& z, int32_t, const uint16_t* operands) {
  return z80CbRegisterForm(z, operands[0], z80ShiftWithFlags<op>);
}

template <Z80ShiftOp op>
int32_t z80OpShiftMemory(Z80State& z, int32_t, const uint16_t*) {
  return z80CbMemoryForm(z, z80ShiftWithFlags<op>);
}

int32_t z80OpBIT(Z80State& z, int32_t, const uint16_t* operands) {
  // With an index register the test reads (IX+d) or (IY+d), and the register code in operands[1]
  // is not used.
  if (z80Indexed(z)) {
    z80TestBit(z, operands[0], z80Read(z, z80CbOperand(z)));
    return z80Done(z, 20);
  }
  z80TestBit(z, operands[0], z.main[operands[1]]);
  return z80Done(z, 8);
}

int32_t z80OpBITm(Z80State& z, int32_t, const uint16_t* operands) {
  z80TestBit(z, operands[0], z80Read(z, z80CbOperand(z)));
  return z80Done(z, 12, 20);
}

template <bool set>
int32_t z80OpSetResRegister(Z80State& z, int32_t, const uint16_t* operands) {
  const uint16_t bit = operands[0];
  // The lambda captures the bit number so that it matches the (state, value) shape the form
  // helpers call.
  return z80CbRegisterForm(z, operands[1], [bit](Z80State&, uint8_t value) { return z80SetRes<set>(bit, value); });
}

template <bool set>
int32_t z80OpSetResMemory(Z80State& z, int32_t, const uint16_t* operands) {
  const uint16_t bit = operands[0];
  return z80CbMemoryForm(z, [bit](Z80State&, uint8_t value) { return z80SetRes<set>(bit, value); });
}

// RLD and RRD rotate the three nibbles of A's low half and the byte at (HL).
int32_t z80OpRLD(Z80State& z, int32_t, const uint16_t*) {
  const uint16_t address = z80HLPlain(z);
  const uint8_t value = z80Read(z, address);
  const uint8_t a = z80A(z);
  // The low nibble of (HL) moves up and A's low nibble moves into its place: A = 0x12 and (HL) =
  // 0x34 give (HL) = 0x42 and A = 0x13.
  z80Write(z, address, static_cast<uint8_t>(value << 4 | (a & 0x0F)));
  z80A(z) = static_cast<uint8_t>((a & 0xF0) | value >> 4);
  // The flags come from the new A, because A is read again after the write; C keeps its value.
  z80F(z) = static_cast<uint8_t>(kZ80SzpFlags[z80A(z)] | (z80F(z) & kZ80FlagC));
  return z80Done(z, 18);
}

int32_t z80OpRRD(Z80State& z, int32_t, const uint16_t*) {
  const uint16_t address = z80HLPlain(z);
  const uint8_t value = z80Read(z, address);
  const uint8_t a = z80A(z);
  // A's low nibble moves into the top of (HL): A = 0x12 and (HL) = 0x34 give (HL) = 0x23 and A =
  // 0x14.
  z80Write(z, address, static_cast<uint8_t>(a << 4 | value >> 4));
  z80A(z) = static_cast<uint8_t>((a & 0xF0) | (value & 0x0F));
  z80F(z) = static_cast<uint8_t>(kZ80SzpFlags[z80A(z)] | (z80F(z) & kZ80FlagC));
  return z80Done(z, 18);
}

// The templates are defined only in this file, so these lines produce the variants that code
// elsewhere links against.
template int32_t z80OpRotateA<kZ80Rlc>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpRotateA<kZ80Rrc>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpRotateA<kZ80Rl>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpRotateA<kZ80Rr>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpSetResRegister<true>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpSetResRegister<false>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpSetResMemory<true>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpSetResMemory<false>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpShiftRegister<kZ80Rlc>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpShiftRegister<kZ80Rrc>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpShiftRegister<kZ80Rl>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpShiftRegister<kZ80Rr>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpShiftRegister<kZ80Sla>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpShiftRegister<kZ80Sra>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpShiftRegister<kZ80Sll>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpShiftRegister<kZ80Srl>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpShiftMemory<kZ80Rlc>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpShiftMemory<kZ80Rrc>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpShiftMemory<kZ80Rl>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpShiftMemory<kZ80Rr>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpShiftMemory<kZ80Sla>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpShiftMemory<kZ80Sra>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpShiftMemory<kZ80Sll>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpShiftMemory<kZ80Srl>(Z80State&, int32_t, const uint16_t*);
