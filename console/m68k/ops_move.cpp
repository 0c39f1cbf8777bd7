// Data movement.
#include "console/m68k/cpu.h"
#include "console/m68k/handlers.h"

namespace {

// MOVEP moves the bytes of a register to or from every other byte of memory, starting at
// d16(Ay), most significant first.
uint32_t MovepAddress(Console& c) { return c.m68k.a(c.m68k.fields[1]) + m68kSignExtendWord(m68kFetch(c)); }

uint32_t MovepLoad(Console& c, uint32_t bytes) {
  uint32_t address = MovepAddress(c);
  uint32_t value = 0;
  for (uint32_t i = 0; i < bytes; ++i, address += 2) value = value << 8 | m68kReadByte(c, address);
  return value;
}

void MovepStore(Console& c, uint32_t bytes) {
  uint32_t address = MovepAddress(c);
  const uint32_t value = c.m68k.d(c.m68k.fields[0]);
  for (uint32_t i = 0; i < bytes; ++i, address += 2) m68kWriteByte(c, address, static_cast<uint8_t>(value >> (8 * (bytes - 1 - i))));
}

// 2 per word or 4 per long moved.
uint32_t MovemTransferCost(Console& c, uint32_t count) { return count * (m68kIsLong(c) ? 4 : 2); }

}  // namespace

uint32_t m68kOpMovepLongToRegister(Console& c) {
  c.m68k.d(c.m68k.fields[0]) = MovepLoad(c, 4);
  return 1;
}

uint32_t m68kOpMovepWordToRegister(Console& c) {
  uint32_t& dn = c.m68k.d(c.m68k.fields[0]);
  dn = (dn & 0xFFFF0000) | MovepLoad(c, 2);
  return 1;
}

uint32_t m68kOpMovepLongToMemory(Console& c) {
  MovepStore(c, 4);
  return 1;
}

uint32_t m68kOpMovepWordToMemory(Console& c) {
  MovepStore(c, 2);
  return 1;
}

// Field 1 selects the pair: 0x08 Dx,Dy; 0x09 Ax,Ay; 0x11 Dx,Ay.
uint32_t m68kOpExg(Console& c) {
  const uint32_t x = c.m68k.fields[0];
  const uint32_t y = c.m68k.fields[2];
  const uint32_t mode = c.m68k.fields[1];
  uint32_t& first = mode == 0x09 ? c.m68k.a(x) : c.m68k.d(x);
  uint32_t& second = mode == 0x08 ? c.m68k.d(y) : c.m68k.a(y);
  const uint32_t swapped = first;
  first = second;
  second = swapped;
  return 3;
}

// The mask comes before any extension word of the address. With -(An) the mask runs from A7 down
// to D0 and the addresses descend; a stored An is its value before the instruction.
uint32_t m68kOpMovemToMemory(Console& c) {
  m68kSetSizeOneBit(c, c.m68k.fields[0]);
  const uint32_t ea = c.m68k.fields[1];
  const uint16_t mask = m68kFetch(c);
  const uint32_t step = c.m68k.size;
  uint32_t count = 0;
  uint32_t cost = 4;
  if (m68kEaMode(ea) == kModePredecrement) {
    uint32_t& an = c.m68k.a(m68kEaRegister(ea));
    uint32_t address = an;
    for (uint32_t bit = 0; bit < 16; ++bit) {
      if ((mask >> bit & 1) == 0) continue;
      address -= step;
      m68kWriteMemory(c, address, c.m68k.regs[15 - bit]);
      ++count;
    }
    an = address;
    cost += kPredecrementOther;
  } else {
    M68kOperand target;
    cost += m68kAddress(c, target, ea, kPredecrementOther);
    uint32_t address = target.address;
    for (uint32_t reg = 0; reg < 16; ++reg) {
      if ((mask >> reg & 1) == 0) continue;
      m68kWriteMemory(c, address, c.m68k.regs[reg]);
      address += step;
      ++count;
    }
  }
  return cost + MovemTransferCost(c, count);
}

// Words load sign-extended into the whole register. With (An)+ the register ends after the last
// transfer, whatever was loaded into it.
uint32_t m68kOpMovemToRegisters(Console& c) {
  m68kSetSizeOneBit(c, c.m68k.fields[0]);
  const uint32_t ea = c.m68k.fields[1];
  const uint16_t mask = m68kFetch(c);
  const uint32_t step = c.m68k.size;
  const bool postincrement = m68kEaMode(ea) == kModePostincrement;
  uint32_t cost = 6;
  uint32_t address;
  if (postincrement) {
    address = c.m68k.a(m68kEaRegister(ea));
    cost += 1;
  } else {
    M68kOperand source;
    cost += m68kAddress(c, source, ea, kPredecrementOther);
    address = source.address;
  }
  uint32_t count = 0;
  for (uint32_t reg = 0; reg < 16; ++reg) {
    if ((mask >> reg & 1) == 0) continue;
    const uint32_t value = m68kReadMemory(c, address);
    c.m68k.regs[reg] = m68kIsLong(c) ? value : m68kSignExtendWord(value);
    address += step;
    ++count;
  }
  if (postincrement) c.m68k.a(m68kEaRegister(ea)) = address;
  return cost + MovemTransferCost(c, count);
}

uint32_t m68kOpSwap(Console& c) {
  m68kUseSize(c, kM68kLong);
  uint32_t& dn = c.m68k.d(c.m68k.fields[0]);
  dn = dn >> 16 | dn << 16;
  m68kSetLogicFlags(c, dn);
  return 2;
}

uint32_t m68kOpMoveq(Console& c) {
  m68kUseSize(c, kM68kLong);
  const uint32_t value = m68kSignExtendByte(c.m68k.fields[1]);
  c.m68k.d(c.m68k.fields[0]) = value;
  m68kSetLogicFlags(c, value);
  return 3;
}

// A word source is sign-extended into the whole register; no flags change.
uint32_t m68kOpMovea(Console& c) {
  m68kSetMoveSize(c, c.m68k.fields[0]);
  M68kOperand source;
  uint32_t cost = m68kAddress(c, source, c.m68k.fields[2], kPredecrementSource) + 2;
  cost += m68kAccessCost(c, source);
  const uint32_t value = m68kRead(c, source);
  c.m68k.a(c.m68k.fields[1]) = m68kIsLong(c) ? value : m68kSignExtendWord(value);
  return cost;
}

// The destination field has its register bits first.
uint32_t m68kOpMove(Console& c) {
  m68kSetMoveSize(c, c.m68k.fields[0]);
  M68kOperand source;
  uint32_t cost = 1 + m68kAddress(c, source, c.m68k.fields[2], kPredecrementSource);
  cost += m68kAccessCost(c, source);
  const uint32_t value = m68kRead(c, source);
  const uint32_t destinationField = c.m68k.fields[1];
  M68kOperand destination;
  cost += m68kAddress(c, destination, (destinationField & 7) << 3 | destinationField >> 3, kPredecrementOther);
  cost += m68kAccessCost(c, destination) + 1;
  m68kSetLogicFlags(c, value);
  m68kWrite(c, destination, value);
  return cost;
}

uint32_t m68kOpLea(Console& c) {
  m68kUseSize(c, kM68kLong);
  M68kOperand source;
  const uint32_t cost = m68kAddress(c, source, c.m68k.fields[1], kPredecrementOther) + 1;
  c.m68k.a(c.m68k.fields[0]) = source.address;
  return cost;
}
