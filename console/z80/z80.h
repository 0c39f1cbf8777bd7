#pragma once

#include <atomic>
#include <cstdint>

struct Console;
struct Z80DecodeTables;

// Where the core's memory traffic goes: the console's map (z80ConsoleMemory) unless a tool gives
// another memory, such as a flat 64 KiB test memory. Below directEnd lies plain memory, which the
// core reads and writes itself at the address AND directMask, as read and write would (most of
// the traffic: the console's RAM and its mirror); a memory without such a part leaves directEnd
// at 0. The context is handed to read and write.
struct Z80Memory {
  uint8_t (*read)(void* context, uint16_t address) = nullptr;
  void (*write)(void* context, uint16_t address, uint8_t value) = nullptr;
  void* context = nullptr;
  uint8_t* direct = nullptr;
  uint16_t directMask = 0;
  uint32_t directEnd = 0;
};

// Indexes of the register arrays: the 3-bit register code of an opcode indexes them directly,
// with F in the place of code 6, which names (HL).
enum Z80Register : uint8_t { kZ80B, kZ80C, kZ80D, kZ80E, kZ80H, kZ80L, kZ80F, kZ80A };

// A Z80, stepped one clock period at a time: its registers, what the current instruction has
// left to do, the lines other units drive, and the memory it is wired to.
struct Z80State {
  uint8_t main[8] = {};       // B, C, D, E, H, L, F, A
  uint8_t alternate[8] = {};  // B', C', D', E', H', L', F', A'
  uint16_t pc = 0;
  uint16_t sp = 0;
  uint16_t ix = 0;
  uint16_t iy = 0;
  uint16_t ir = 0;  // R in the low byte, I in the high byte
  uint8_t iff1 = 0;
  uint8_t iff2 = 0;
  uint8_t interruptMode = 0;
  uint16_t operands[8] = {};  // fields of the current opcode, as its description splits them
  uint16_t opcode = 0;        // the last opcode byte fetched through a decode table
  int32_t ixSelected = 0;
  int32_t iySelected = 0;
  int32_t prefixStage = 0;  // 0 between instructions; what the last handler returned otherwise
  // Prefix bytes run within the current step (see z80EnterPrefix).
  int32_t prefixChainLength = 0;
  // Written by the 68000 thread through its I/O registers.
  std::atomic<int32_t> resetRequest{0};
  std::atomic<int32_t> stopped{1};  // HALT or the 68000's bus request: no instruction fetch
  int32_t eiDelay = 0;              // steps left before EI takes effect
  int32_t wait = 0;                 // idle steps left before the next instruction
  // 0 requests an interrupt; it rests at -1 (0xFF). Raised by the 68000 thread.
  std::atomic<int8_t> interruptLine{-1};
  Z80Memory memory;
  const Z80DecodeTables* tables;

  // Powered on: registers zero, the bus held by the 68000 (stopped), wired to the memory given.
  explicit Z80State(const Z80Memory& memory = {});
  Z80State(const Z80State&) = delete;
  Z80State& operator=(const Z80State&) = delete;
};

// The reset line: clears the main and alternate registers, PC, the interrupt mode and the
// instruction in progress; SP, IX, IY, I, R and the flip-flops keep their values.
void z80Reset(Z80State& z80);
void z80Step(Z80State& z80);
void z80RequestInterrupt(Z80State& z80, int8_t level);

// The console's Z80 address map: 8 KB of RAM and its mirror, the FM chip's ports, the bank
// register, the VDP and PSG ports, and a 32 KB window into the 68000's address space. Both
// emulation threads come through here without the frame lock, so each access to the RAM, the
// bank register and the FM chip is indivisible on its own.
inline constexpr uint32_t kZ80RamSize = 0x2000;
struct Z80Map {
  uint8_t ram[kZ80RamSize] = {};
  // Base of the bank window in the 68000's space: address bits 15 to 23.
  std::atomic<uint32_t> bankBase{0};
  // The Z80's own writes through the bank window, counted twice each (see z80BankWriteCount).
  std::atomic<uint32_t> bankWriteCount{0};
};

// The console's map as the core's memory.
Z80Memory z80ConsoleMemory(Console& console);

// The map's accesses as the Z80 makes them.
uint8_t z80ReadByte(Console& console, uint16_t address);
void z80WriteByte(Console& console, uint16_t address, uint8_t value);
uint8_t z80ReadPort(uint16_t port);

// The 68000's view: byte reads and writes of 0xA00000-0xA0FFFF (offset = address AND 0xFFFF), the
// bus-request register (0xA11100) and the reset register (0xA11200).
uint8_t z80WindowReadByte(Console& console, uint16_t offset);
void z80WindowWriteByte(Console& console, uint16_t offset, uint8_t value);
uint8_t z80BusRequestRead(const Console& console);
void z80BusRequestWrite(Console& console, uint8_t value);
void z80ResetWrite(Console& console, uint8_t value);

// The Z80's writes through its bank window into the 68000's space, counted once as each starts
// and once as it ends: odd while one is under way. The same even count before and after a
// stretch of reads on another thread shows that none of them landed in between.
uint32_t z80BankWriteCount(const Console& console);
