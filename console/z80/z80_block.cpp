// Block transfers and searches, and the I/O instructions: ports read 0xFF and writes go nowhere.
#include "console/z80/z80.h"
#include "console/z80/z80_core.h"
#include "console/z80/z80_handlers.h"

namespace {

// A repeating form runs one iteration per execution and, while it has more to do, moves PC back
// onto its ED prefix so that it is fetched again; interrupts can be taken in between.
int32_t z80FinishBlock(Z80State& z, bool again) {
  // A single iteration, or the last one, charges 16 cycles and leaves PC on the next instruction.
  if (!again) return z80Done(z, 16);
  // Two bytes back covers the ED prefix and the opcode, both already fetched.
  z.pc = static_cast<uint16_t>(z.pc - 2);
  return z80Done(z, 21);
}

// Returns HL as it was and moves it by step, always on the plain H and L pair, so a DD or FD
// selection never redirects it to IX or IY; 0xFFFF plus 1 wraps to 0.
template <int32_t step>
uint16_t z80StepHL(Z80State& z) {
  const uint16_t hl = z80HLPlain(z);
  z80SetPair(z, kZ80H, static_cast<uint16_t>(hl + step));
  return hl;
}

// Returns the decremented count; BC of 0 on entry wraps to 0xFFFF, so a repeating form then runs
// 65536 times.
uint16_t z80DecrementBC(Z80State& z) {
  const uint16_t bc = static_cast<uint16_t>(z80BC(z) - 1);
  z80SetPair(z, kZ80B, bc);
  return bc;
}

// The I/O block forms: B counts down; k is the byte moved plus the other byte that the transfer
// adds on the chip's address path.
void z80IoBlockFlags(Z80State& z, uint8_t value, int32_t k) {
  // Callers decrement B first, so the flags describe the new count.
  const uint8_t b = z.main[kZ80B];
  // A sum past 0xFF sets both H and C: value 0xF0 with 0x20 gives 0x110.
  const uint8_t carries = k > 0xFF ? (kZ80FlagH | kZ80FlagC) : 0;
  // P/V is the parity of the low three bits of k mixed with B: k 0x110 and B 0x05 give 0x05, two
  // ones, so P/V is set.
  const uint8_t parity = kZ80SzpFlags[static_cast<uint8_t>((k & 7) ^ b)] & kZ80FlagPV;
  // Bit 7 of the moved byte, shifted down to bit 1, becomes N.
  z80F(z) = static_cast<uint8_t>((kZ80SzpFlags[b] & (kZ80FlagS | kZ80FlagZ | kZ80Flags53)) | (value >> 7 << 1) |
                                carries | parity);
}

}  // namespace

template <int32_t step, bool repeat>
int32_t z80OpLoadBlock(Z80State& z, int32_t, const uint16_t*) {
  const uint8_t value = z80Read(z, z80StepHL<step>(z));
  const uint16_t de = z80DE(z);
  z80Write(z, de, value);
  z80SetPair(z, kZ80D, static_cast<uint16_t>(de + step));
  const bool more = z80DecrementBC(z) != 0;
  // Bits 5 and 3 come from A plus the byte: value 0x12 with A 0x30 gives n 0x42, whose bit 1 moves
  // up to flag 5 and whose clear bit 3 leaves flag 3 clear; H and N end cleared, S, Z and C are
  // kept.
  const uint8_t n = static_cast<uint8_t>(value + z80A(z));
  z80F(z) = static_cast<uint8_t>((z80F(z) & (kZ80FlagS | kZ80FlagZ | kZ80FlagC)) | ((n << 4) & kZ80Flag5) |
                                (n & kZ80Flag3) | (more ? kZ80FlagPV : 0));
  return z80FinishBlock(z, repeat && more);
}

template <int32_t step, bool repeat>
int32_t z80OpCompareBlock(Z80State& z, int32_t, const uint16_t*) {
  const uint8_t value = z80Read(z, z80StepHL<step>(z));
  const uint8_t a = z80A(z);
  // A itself is left unchanged; only the flags record the comparison.
  const uint8_t result = static_cast<uint8_t>(a - value);
  const bool more = z80DecrementBC(z) != 0;
  const uint8_t halfBorrow = (a ^ value ^ result) & kZ80FlagH;
  const uint8_t n = static_cast<uint8_t>(value - (halfBorrow != 0 ? 1 : 0));
  z80F(z) = static_cast<uint8_t>((result & kZ80FlagS) | (result == 0 ? kZ80FlagZ : 0) | halfBorrow | kZ80FlagN |
                                (z80F(z) & kZ80FlagC) | ((n << 4) & kZ80Flag5) | (n & kZ80Flag3) |
                                (more ? kZ80FlagPV : 0));
  // The repeating form stops on a match as well as when BC runs out.
  return z80FinishBlock(z, repeat && more && result != 0);
}

template <int32_t step, bool repeat>
int32_t z80OpInBlock(Z80State& z, int32_t, const uint16_t*) {
  // The port address is BC, with B taken before this iteration decrements it.
  const uint8_t value = z80ReadPort(z80BC(z));
  z80Write(z, z80StepHL<step>(z), value);
  --z.main[kZ80B];
  // C plus step is cut to 8 bits before the byte is added: value 0xFF, C 0x01 and step +1 give k
  // 0x101, which sets H and C.
  z80IoBlockFlags(z, value, value + static_cast<uint8_t>(z.main[kZ80C] + step));
  // B of 0 on entry wraps to 0xFF, so the repeating form runs 256 times.
  return z80FinishBlock(z, repeat && z.main[kZ80B] != 0);
}

template <int32_t step, bool repeat>
int32_t z80OpOutBlock(Z80State& z, int32_t, const uint16_t*) {
  const uint8_t value = z80Read(z, z80StepHL<step>(z));
  --z.main[kZ80B];
  // L is read after the step, so k uses the advanced address's low byte; the byte itself feeds
  // only the flags.
  z80IoBlockFlags(z, value, value + z.main[kZ80L]);
  return z80FinishBlock(z, repeat && z.main[kZ80B] != 0);
}

int32_t z80OpINA_n(Z80State& z, int32_t, const uint16_t*) {
  // A supplies the high byte of the port address and the operand byte the low one.
  z80A(z) = z80ReadPort(static_cast<uint16_t>(z80A(z) << 8 | z80Fetch(z)));
  return z80Done(z, 11);
}

int32_t z80OpOUTn_A(Z80State& z, int32_t, const uint16_t*) {
  // Skips the port operand byte without reading it.
  ++z.pc;
  return z80Done(z, 11);
}

int32_t z80OpINr_C(Z80State& z, int32_t, const uint16_t* operands) {
  const uint8_t value = z80ReadPort(z80BC(z));
  z.main[operands[0]] = value;
  // S, Z, 5, 3 and parity come from the byte, H and N are cleared and C is kept.
  z80F(z) = static_cast<uint8_t>(kZ80SzpFlags[value] | (z80F(z) & kZ80FlagC));
  return z80Done(z, 12);
}

int32_t z80OpOUTC_r(Z80State& z, int32_t, const uint16_t*) { return z80Done(z, 12); }

// The templates are defined only in this file, so each of the sixteen step and repeat forms is
// instantiated here for callers that see just the header declarations.
template int32_t z80OpLoadBlock<1, false>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpLoadBlock<-1, false>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpLoadBlock<1, true>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpLoadBlock<-1, true>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpCompareBlock<1, false>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpCompareBlock<-1, false>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpCompareBlock<1, true>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpCompareBlock<-1, true>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpInBlock<1, false>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpInBlock<-1, false>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpInBlock<1, true>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpInBlock<-1, true>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpOutBlock<1, false>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpOutBlock<-1, false>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpOutBlock<1, true>(Z80State&, int32_t, const uint16_t*);
template int32_t z80OpOutBlock<-1, true>(Z80State&, int32_t, const uint16_t*);
