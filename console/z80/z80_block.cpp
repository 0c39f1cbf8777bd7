// Block transfers and searches, and the I/O instructions: ports read 0xFF and writes go nowhere.
#include "console/z80/z80.h"
#include "console/z80/z80_core.h"
#include "console/z80/z80_handlers.h"

namespace {

// A repeating form runs one iteration per execution and, while it has more to do, moves PC back
// onto its ED prefix so that it is fetched again; interrupts can be taken in between.
int32_t z80FinishBlock(bool again) {
  if (!again) return z80Done(16);
  z80.pc = static_cast<uint16_t>(z80.pc - 2);
  return z80Done(21);
}

template <int32_t step>
uint16_t z80StepHL() {
  const uint16_t hl = z80HLPlain();
  z80SetPair(kZ80H, static_cast<uint16_t>(hl + step));
  return hl;
}

uint16_t z80DecrementBC() {
  const uint16_t bc = static_cast<uint16_t>(z80BC() - 1);
  z80SetPair(kZ80B, bc);
  return bc;
}

// The I/O block forms: B counts down; k is the byte moved plus the other byte that the transfer
// adds on the chip's address path.
void z80IoBlockFlags(uint8_t value, int32_t k) {
  const uint8_t b = z80.main[kZ80B];
  const uint8_t carries = k > 0xFF ? (kZ80FlagH | kZ80FlagC) : 0;
  const uint8_t parity = kZ80SzpFlags[static_cast<uint8_t>((k & 7) ^ b)] & kZ80FlagPV;
  z80F() = static_cast<uint8_t>((kZ80SzpFlags[b] & (kZ80FlagS | kZ80FlagZ | kZ80Flags53)) | (value >> 7 << 1) |
                                carries | parity);
}

}  // namespace

template <int32_t step, bool repeat>
int32_t z80OpLoadBlock(int32_t, const uint16_t*) {
  const uint8_t value = z80Read(z80StepHL<step>());
  const uint16_t de = z80DE();
  z80Write(de, value);
  z80SetPair(kZ80D, static_cast<uint16_t>(de + step));
  const bool more = z80DecrementBC() != 0;
  const uint8_t n = static_cast<uint8_t>(value + z80A());
  z80F() = static_cast<uint8_t>((z80F() & (kZ80FlagS | kZ80FlagZ | kZ80FlagC)) | ((n << 4) & kZ80Flag5) |
                                (n & kZ80Flag3) | (more ? kZ80FlagPV : 0));
  return z80FinishBlock(repeat && more);
}

template <int32_t step, bool repeat>
int32_t z80OpCompareBlock(int32_t, const uint16_t*) {
  const uint8_t value = z80Read(z80StepHL<step>());
  const uint8_t a = z80A();
  const uint8_t result = static_cast<uint8_t>(a - value);
  const bool more = z80DecrementBC() != 0;
  const uint8_t halfBorrow = (a ^ value ^ result) & kZ80FlagH;
  const uint8_t n = static_cast<uint8_t>(value - (halfBorrow != 0 ? 1 : 0));
  z80F() = static_cast<uint8_t>((result & kZ80FlagS) | (result == 0 ? kZ80FlagZ : 0) | halfBorrow | kZ80FlagN |
                                (z80F() & kZ80FlagC) | ((n << 4) & kZ80Flag5) | (n & kZ80Flag3) |
                                (more ? kZ80FlagPV : 0));
  return z80FinishBlock(repeat && more && result != 0);
}

template <int32_t step, bool repeat>
int32_t z80OpInBlock(int32_t, const uint16_t*) {
  const uint8_t value = z80ReadPort(z80BC());
  z80Write(z80StepHL<step>(), value);
  --z80.main[kZ80B];
  z80IoBlockFlags(value, value + static_cast<uint8_t>(z80.main[kZ80C] + step));
  return z80FinishBlock(repeat && z80.main[kZ80B] != 0);
}

template <int32_t step, bool repeat>
int32_t z80OpOutBlock(int32_t, const uint16_t*) {
  const uint8_t value = z80Read(z80StepHL<step>());
  --z80.main[kZ80B];
  z80IoBlockFlags(value, value + z80.main[kZ80L]);
  return z80FinishBlock(repeat && z80.main[kZ80B] != 0);
}

int32_t z80OpINA_n(int32_t, const uint16_t*) {
  z80A() = z80ReadPort(static_cast<uint16_t>(z80A() << 8 | z80Fetch()));
  return z80Done(11);
}

int32_t z80OpOUTn_A(int32_t, const uint16_t*) {
  ++z80.pc;
  return z80Done(11);
}

int32_t z80OpINr_C(int32_t, const uint16_t* operands) {
  const uint8_t value = z80ReadPort(z80BC());
  z80.main[operands[0]] = value;
  z80F() = static_cast<uint8_t>(kZ80SzpFlags[value] | (z80F() & kZ80FlagC));
  return z80Done(12);
}

int32_t z80OpOUTC_r(int32_t, const uint16_t*) { return z80Done(12); }

template int32_t z80OpLoadBlock<1, false>(int32_t, const uint16_t*);
template int32_t z80OpLoadBlock<-1, false>(int32_t, const uint16_t*);
template int32_t z80OpLoadBlock<1, true>(int32_t, const uint16_t*);
template int32_t z80OpLoadBlock<-1, true>(int32_t, const uint16_t*);
template int32_t z80OpCompareBlock<1, false>(int32_t, const uint16_t*);
template int32_t z80OpCompareBlock<-1, false>(int32_t, const uint16_t*);
template int32_t z80OpCompareBlock<1, true>(int32_t, const uint16_t*);
template int32_t z80OpCompareBlock<-1, true>(int32_t, const uint16_t*);
template int32_t z80OpInBlock<1, false>(int32_t, const uint16_t*);
template int32_t z80OpInBlock<-1, false>(int32_t, const uint16_t*);
template int32_t z80OpInBlock<1, true>(int32_t, const uint16_t*);
template int32_t z80OpInBlock<-1, true>(int32_t, const uint16_t*);
template int32_t z80OpOutBlock<1, false>(int32_t, const uint16_t*);
template int32_t z80OpOutBlock<-1, false>(int32_t, const uint16_t*);
template int32_t z80OpOutBlock<1, true>(int32_t, const uint16_t*);
template int32_t z80OpOutBlock<-1, true>(int32_t, const uint16_t*);
