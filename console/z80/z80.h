#pragma once

#include <atomic>
#include <cstdint>

// The console's Z80: one instance, stepped one clock period at a time by the sound thread.
void z80Init();
void z80Reset();
void z80Step();
void z80RequestInterrupt(int8_t level);

// The Z80's memory map and ports.
uint8_t z80ReadByte(uint16_t address);
void z80WriteByte(uint16_t address, uint8_t value);
uint8_t z80ReadPort(uint16_t port);

// The 68000's view: byte reads and writes of 0xA00000-0xA0FFFF (offset = address AND 0xFFFF), the
// bus-request register (0xA11100) and the reset register (0xA11200).
uint8_t z80WindowReadByte(uint16_t offset);
void z80WindowWriteByte(uint16_t offset, uint8_t value);
uint8_t z80BusRequestRead();
void z80BusRequestWrite(uint8_t value);
void z80ResetWrite(uint8_t value);

// The Z80's writes through its bank window into the 68000's space, counted once as each starts
// and once as it ends: odd while one is under way. The same even count before and after a
// stretch of reads on another thread shows that none of them landed in between.
uint32_t z80BankWriteCount();

// Indexes of the register arrays: the 3-bit register code of an opcode indexes them directly,
// with F in the place of code 6, which names (HL).
enum Z80Register : uint8_t { kZ80B, kZ80C, kZ80D, kZ80E, kZ80H, kZ80L, kZ80F, kZ80A };

struct Z80State {
  uint8_t main[8];       // B, C, D, E, H, L, F, A
  uint8_t alternate[8];  // B', C', D', E', H', L', F', A'
  uint16_t pc;
  uint16_t sp;
  uint16_t ix;
  uint16_t iy;
  uint16_t ir;  // R in the low byte, I in the high byte
  uint8_t iff1;
  uint8_t iff2;
  uint8_t interruptMode;
  uint16_t operands[8];  // fields of the current opcode, as its description splits them
  uint16_t opcode;       // the last opcode byte fetched through a decode table
  int32_t ixSelected;
  int32_t iySelected;
  int32_t prefixStage;  // 0 between instructions; what the last handler returned otherwise
  // Written by the 68000 thread through its I/O registers.
  std::atomic<int32_t> resetRequest;
  std::atomic<int32_t> stopped;  // HALT or the 68000's bus request: no instruction fetch
  int32_t eiDelay;               // steps left before EI takes effect
  int32_t wait;                  // idle steps left before the next instruction
};

extern Z80State z80;
// 0 requests an interrupt; it rests at -1 (0xFF). Raised by the 68000 thread.
extern std::atomic<int8_t> z80InterruptLine;

// Where the core's memory traffic goes: the map above unless a tool installs another memory,
// such as a flat 64 KiB test memory. Below directEnd lies plain memory, which the core reads and
// writes itself at the address AND directMask, as read and write would (most of the traffic: the
// console's RAM and its mirror); a memory without such a part leaves directEnd at 0.
struct Z80Memory {
  uint8_t (*read)(uint16_t address);
  void (*write)(uint16_t address, uint8_t value);
  uint8_t* direct = nullptr;
  uint16_t directMask = 0;
  uint32_t directEnd = 0;
};
void z80SetMemory(const Z80Memory& memory);
// The console's map, its RAM reached directly.
Z80Memory z80ConsoleMemory();
