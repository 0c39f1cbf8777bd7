#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "console/z80/z80.h"

// Helpers shared by the instruction handlers: flags, memory traffic, register access with the
// DD/FD index selection applied, and cycle charging.

constexpr uint8_t kZ80FlagS = 0x80;
constexpr uint8_t kZ80FlagZ = 0x40;
constexpr uint8_t kZ80Flag5 = 0x20;
constexpr uint8_t kZ80FlagH = 0x10;
constexpr uint8_t kZ80Flag3 = 0x08;
constexpr uint8_t kZ80FlagPV = 0x04;
constexpr uint8_t kZ80FlagN = 0x02;
constexpr uint8_t kZ80FlagC = 0x01;
constexpr uint8_t kZ80Flags53 = kZ80Flag5 | kZ80Flag3;

// S, Z, bits 5 and 3 and even parity of a byte: the flags every logic, shift and rotate result sets.
inline constexpr std::array<uint8_t, 256> kZ80SzpFlags = [] {
  std::array<uint8_t, 256> flags{};
  for (int value = 0; value < 256; ++value) {
    int ones = 0;
    for (int bit = 0; bit < 8; ++bit) ones += (value >> bit) & 1;
    flags[value] = static_cast<uint8_t>((value & (kZ80FlagS | kZ80Flags53)) | (value == 0 ? kZ80FlagZ : 0) |
                                        ((ones & 1) == 0 ? kZ80FlagPV : 0));
  }
  return flags;
}();

inline uint8_t& z80A(Z80State& z) { return z.main[kZ80A]; }
inline uint8_t& z80F(Z80State& z) { return z.main[kZ80F]; }

// The 68000 thread reaches the RAM too, so each access is indivisible on its own.
inline uint8_t z80Read(Z80State& z, uint16_t address) {
  if (address < z.memory.directEnd) {
    return std::atomic_ref<uint8_t>(z.memory.direct[address & z.memory.directMask]).load(std::memory_order_relaxed);
  }
  return z.memory.read(z.memory.context, address);
}
inline void z80Write(Z80State& z, uint16_t address, uint8_t value) {
  if (address < z.memory.directEnd) {
    std::atomic_ref<uint8_t>(z.memory.direct[address & z.memory.directMask]).store(value, std::memory_order_relaxed);
  } else {
    z.memory.write(z.memory.context, address, value);
  }
}
inline uint16_t z80ReadWord(Z80State& z, uint16_t address) {
  const uint8_t low = z80Read(z, address);
  return static_cast<uint16_t>(low | z80Read(z, static_cast<uint16_t>(address + 1)) << 8);
}
inline void z80WriteWord(Z80State& z, uint16_t address, uint16_t value) {
  z80Write(z, address, static_cast<uint8_t>(value));
  z80Write(z, static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}

inline uint8_t z80Fetch(Z80State& z) { return z80Read(z, z.pc++); }
inline uint16_t z80FetchWord(Z80State& z) {
  const uint16_t value = z80ReadWord(z, z.pc);
  z.pc = static_cast<uint16_t>(z.pc + 2);
  return value;
}

inline void z80Push(Z80State& z, uint16_t value) {
  z80Write(z, --z.sp, static_cast<uint8_t>(value >> 8));
  z80Write(z, --z.sp, static_cast<uint8_t>(value));
}
inline uint16_t z80Pop(Z80State& z) {
  const uint8_t low = z80Read(z, z.sp++);
  return static_cast<uint16_t>(low | z80Read(z, z.sp++) << 8);
}

// The refresh counter: its low 7 bits count opcode fetches, bit 7 is kept.
inline void z80CountRefresh(Z80State& z) {
  z.ir = static_cast<uint16_t>((z.ir & 0xFF80) | ((z.ir + 1) & 0x7F));
}

inline bool z80Indexed(Z80State& z) { return (z.ixSelected | z.iySelected) != 0; }
// IX or IY, whichever a prefix selected; only meaningful while z80Indexed(z).
inline uint16_t& z80IndexRegister(Z80State& z) { return z.ixSelected ? z.ix : z.iy; }

// Charges an instruction: the given cycles, or the second count when DD or FD selected an index
// register and the form uses it (usesHL says whether this form's operands include HL, H or L).
inline int32_t z80Done(Z80State& z, int32_t cycles) {
  z.wait = cycles;
  return 0;
}
inline int32_t z80Done(Z80State& z, int32_t cycles, int32_t indexedCycles, bool usesHL = true) {
  z.wait = usesHL && z80Indexed(z) ? indexedCycles : cycles;
  return 0;
}

// Register codes 4 and 5 (H and L) and pair code 2 (HL) are the ones an index register replaces.
inline bool z80IsHalfOfHL(uint16_t code) { return (code & 6) == 4; }
constexpr uint16_t kZ80PairHL = 2;

// Register pairs of the main set, high byte first.
inline uint16_t z80Pair(Z80State& z, int32_t high) {
  return static_cast<uint16_t>(z.main[high] << 8 | z.main[high + 1]);
}
inline void z80SetPair(Z80State& z, int32_t high, uint16_t value) {
  z.main[high] = static_cast<uint8_t>(value >> 8);
  z.main[high + 1] = static_cast<uint8_t>(value);
}
inline uint16_t z80BC(Z80State& z) { return z80Pair(z, kZ80B); }
inline uint16_t z80DE(Z80State& z) { return z80Pair(z, kZ80D); }
inline uint16_t z80HLPlain(Z80State& z) { return z80Pair(z, kZ80H); }

// HL as a 16-bit operand: IX or IY when selected.
inline uint16_t z80HL(Z80State& z) { return z80Indexed(z) ? z80IndexRegister(z) : z80HLPlain(z); }
inline void z80SetHL(Z80State& z, uint16_t value) {
  if (z80Indexed(z)) {
    z80IndexRegister(z) = value;
  } else {
    z80SetPair(z, kZ80H, value);
  }
}

// The dd field (BC, DE, HL, SP) with HL replaced by the selected index register.
inline uint16_t z80RegisterPair(Z80State& z, uint16_t code) {
  switch (code) {
    case 0: return z80BC(z);
    case 1: return z80DE(z);
    case 2: return z80HL(z);
    default: return z.sp;
  }
}
inline void z80SetRegisterPair(Z80State& z, uint16_t code, uint16_t value) {
  switch (code) {
    case 0: z80SetPair(z, kZ80B, value); break;
    case 1: z80SetPair(z, kZ80D, value); break;
    case 2: z80SetHL(z, value); break;
    default: z.sp = value; break;
  }
}

// An 8-bit register by its code, H and L meaning the halves of the selected index register.
inline uint8_t z80Reg8(Z80State& z, uint16_t code) {
  if (z80IsHalfOfHL(code) && z80Indexed(z)) {
    const uint16_t index = z80IndexRegister(z);
    return static_cast<uint8_t>(code == kZ80H ? index >> 8 : index);
  }
  return z.main[code];
}
inline void z80SetReg8(Z80State& z, uint16_t code, uint8_t value) {
  if (z80IsHalfOfHL(code) && z80Indexed(z)) {
    uint16_t& index = z80IndexRegister(z);
    index = code == kZ80H ? static_cast<uint16_t>((index & 0x00FF) | value << 8)
                          : static_cast<uint16_t>((index & 0xFF00) | value);
  } else {
    z.main[code] = value;
  }
}

// The address of the memory operand (HL), or (IX+d) / (IY+d) with d the byte after the opcode.
inline uint16_t z80MemoryOperand(Z80State& z) {
  if (!z80Indexed(z)) return z80HLPlain(z);
  const int8_t displacement = static_cast<int8_t>(z80Fetch(z));
  return static_cast<uint16_t>(z80IndexRegister(z) + displacement);
}
