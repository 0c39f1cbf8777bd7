// Data movement.
#include "console/m68k/cpu.h"
#include "console/m68k/handlers.h"

namespace {

// MOVEP moves the bytes of a register to or from every other byte of memory, starting at
// d16(Ay), most significant first.
uint32_t MovepAddress() { return m68kCpu.a(m68kCpu.fields[1]) + m68kSignExtendWord(m68kFetch()); }

uint32_t MovepLoad(uint32_t bytes) {
  uint32_t address = MovepAddress();
  uint32_t value = 0;
  for (uint32_t i = 0; i < bytes; ++i, address += 2) value = value << 8 | m68kReadByte(address);
  return value;
}

void MovepStore(uint32_t bytes) {
  uint32_t address = MovepAddress();
  const uint32_t value = m68kCpu.d(m68kCpu.fields[0]);
  for (uint32_t i = 0; i < bytes; ++i, address += 2) m68kWriteByte(address, static_cast<uint8_t>(value >> (8 * (bytes - 1 - i))));
}

// 2 per word or 4 per long moved.
uint32_t MovemTransferCost(uint32_t count) { return count * (m68kIsLong() ? 4 : 2); }

}  // namespace

uint32_t m68kOpMovepLongToRegister() {
  m68kCpu.d(m68kCpu.fields[0]) = MovepLoad(4);
  return 1;
}

uint32_t m68kOpMovepWordToRegister() {
  uint32_t& dn = m68kCpu.d(m68kCpu.fields[0]);
  dn = (dn & 0xFFFF0000) | MovepLoad(2);
  return 1;
}

uint32_t m68kOpMovepLongToMemory() {
  MovepStore(4);
  return 1;
}

uint32_t m68kOpMovepWordToMemory() {
  MovepStore(2);
  return 1;
}

// Field 1 selects the pair: 0x08 Dx,Dy; 0x09 Ax,Ay; 0x11 Dx,Ay.
uint32_t m68kOpExg() {
  const uint32_t x = m68kCpu.fields[0];
  const uint32_t y = m68kCpu.fields[2];
  const uint32_t mode = m68kCpu.fields[1];
  uint32_t& first = mode == 0x09 ? m68kCpu.a(x) : m68kCpu.d(x);
  uint32_t& second = mode == 0x08 ? m68kCpu.d(y) : m68kCpu.a(y);
  const uint32_t swapped = first;
  first = second;
  second = swapped;
  return 3;
}

// The mask comes before any extension word of the address. With -(An) the mask runs from A7 down
// to D0 and the addresses descend; a stored An is its value before the instruction.
uint32_t m68kOpMovemToMemory() {
  m68kSetSizeOneBit(m68kCpu.fields[0]);
  const uint32_t ea = m68kCpu.fields[1];
  const uint16_t mask = m68kFetch();
  const uint32_t step = m68kCpu.size;
  uint32_t count = 0;
  uint32_t cost = 4;
  if (m68kEaMode(ea) == kModePredecrement) {
    uint32_t& an = m68kCpu.a(m68kEaRegister(ea));
    uint32_t address = an;
    for (uint32_t bit = 0; bit < 16; ++bit) {
      if ((mask >> bit & 1) == 0) continue;
      address -= step;
      m68kWriteMemory(address, m68kCpu.regs[15 - bit]);
      ++count;
    }
    an = address;
    cost += kPredecrementOther;
  } else {
    M68kOperand target;
    cost += m68kAddress(target, ea, kPredecrementOther);
    uint32_t address = target.address;
    for (uint32_t reg = 0; reg < 16; ++reg) {
      if ((mask >> reg & 1) == 0) continue;
      m68kWriteMemory(address, m68kCpu.regs[reg]);
      address += step;
      ++count;
    }
  }
  return cost + MovemTransferCost(count);
}

// Words load sign-extended into the whole register. With (An)+ the register ends after the last
// transfer, whatever was loaded into it.
uint32_t m68kOpMovemToRegisters() {
  m68kSetSizeOneBit(m68kCpu.fields[0]);
  const uint32_t ea = m68kCpu.fields[1];
  const uint16_t mask = m68kFetch();
  const uint32_t step = m68kCpu.size;
  const bool postincrement = m68kEaMode(ea) == kModePostincrement;
  uint32_t cost = 6;
  uint32_t address;
  if (postincrement) {
    address = m68kCpu.a(m68kEaRegister(ea));
    cost += 1;
  } else {
    M68kOperand source;
    cost += m68kAddress(source, ea, kPredecrementOther);
    address = source.address;
  }
  uint32_t count = 0;
  for (uint32_t reg = 0; reg < 16; ++reg) {
    if ((mask >> reg & 1) == 0) continue;
    const uint32_t value = m68kReadMemory(address);
    m68kCpu.regs[reg] = m68kIsLong() ? value : m68kSignExtendWord(value);
    address += step;
    ++count;
  }
  if (postincrement) m68kCpu.a(m68kEaRegister(ea)) = address;
  return cost + MovemTransferCost(count);
}

uint32_t m68kOpSwap() {
  m68kUseSize(kM68kLong);
  uint32_t& dn = m68kCpu.d(m68kCpu.fields[0]);
  dn = dn >> 16 | dn << 16;
  m68kSetLogicFlags(dn);
  return 2;
}

uint32_t m68kOpMoveq() {
  m68kUseSize(kM68kLong);
  const uint32_t value = m68kSignExtendByte(m68kCpu.fields[1]);
  m68kCpu.d(m68kCpu.fields[0]) = value;
  m68kSetLogicFlags(value);
  return 3;
}

// A word source is sign-extended into the whole register; no flags change.
uint32_t m68kOpMovea() {
  m68kSetMoveSize(m68kCpu.fields[0]);
  M68kOperand source;
  uint32_t cost = m68kAddress(source, m68kCpu.fields[2], kPredecrementSource) + 2;
  cost += m68kAccessCost(source);
  const uint32_t value = m68kRead(source);
  m68kCpu.a(m68kCpu.fields[1]) = m68kIsLong() ? value : m68kSignExtendWord(value);
  return cost;
}

// The destination field has its register bits first.
uint32_t m68kOpMove() {
  m68kSetMoveSize(m68kCpu.fields[0]);
  M68kOperand source;
  uint32_t cost = 1 + m68kAddress(source, m68kCpu.fields[2], kPredecrementSource);
  cost += m68kAccessCost(source);
  const uint32_t value = m68kRead(source);
  const uint32_t destinationField = m68kCpu.fields[1];
  M68kOperand destination;
  cost += m68kAddress(destination, (destinationField & 7) << 3 | destinationField >> 3, kPredecrementOther);
  cost += m68kAccessCost(destination) + 1;
  m68kSetLogicFlags(value);
  m68kWrite(destination, value);
  return cost;
}

uint32_t m68kOpLea() {
  m68kUseSize(kM68kLong);
  M68kOperand source;
  const uint32_t cost = m68kAddress(source, m68kCpu.fields[1], kPredecrementOther) + 1;
  m68kCpu.a(m68kCpu.fields[0]) = source.address;
  return cost;
}
