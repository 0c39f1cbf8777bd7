#include "console/bus/bus.h"

#include <cstdio>

#include "console/bus/bus_state.h"
#include "console/bus/cartridge.h"
#include "console/bus/io_ports.h"
#include "console/bus/odd_access.h"
#include "console/diagnostics.h"
#include "console/vdp/vdp.h"
#include "console/z80/z80.h"
#include "vyr/memory/memory.h"

BusState busState;
uint8_t busZ80RamBytes[kZ80RamSize];

namespace {

// Per thread, as both emulation threads and the host come through the bus.
thread_local uint32_t threadEffects = 0;

constexpr uint32_t kAddressMask = 0xFFFFFF;

uint32_t BankOf(uint32_t address) { return (address >> 16) & 0xFF; }

uint8_t WorkRamRead(uint32_t, uint32_t, uint32_t offset) { return busState.workRam[offset]; }

void WorkRamWrite(uint32_t, uint32_t, uint32_t offset, uint8_t value) { busState.workRam[offset] = value; }

// Offset 0xFFFF's second byte wraps to offset 0, which is also what the next mirror holds there.
uint16_t WorkRamWordRead(uint32_t address) {
  const uint32_t offset = address & 0xFFFF;
  return static_cast<uint16_t>(busState.workRam[offset] << 8 | busState.workRam[(offset + 1) & 0xFFFF]);
}

const uint8_t* WorkRamPointer(uint32_t address) { return busState.workRam + (address & 0xFFFF); }

uint8_t VdpBankRead(uint32_t address, uint32_t, uint32_t) {
  return busIsVdpPort(address) ? vdpReadByte(address & 0x1F) : 0xFF;
}

void VdpBankWrite(uint32_t address, uint32_t, uint32_t, uint8_t value) {
  if (busIsVdpPort(address)) vdpWriteByte(address & 0x1F, value);
}

const uint8_t* VdpBankPointer(uint32_t) { return vdpDmaPointer(); }

uint8_t Z80WindowRead(uint32_t, uint32_t, uint32_t offset) {
  return z80WindowReadByte(static_cast<uint16_t>(offset));
}

void Z80WindowWrite(uint32_t, uint32_t, uint32_t offset, uint8_t value) {
  z80WindowWriteByte(static_cast<uint16_t>(offset), value);
}

void MapBanks(uint32_t first, uint32_t last, BusByteRead read, BusByteWrite write, BusWordRead wordRead,
              BusDirectPointer pointer, bool plainRead) {
  BusTables& tables = busState.tables;
  for (uint32_t bank = first; bank <= last; ++bank) {
    tables.byteRead[bank] = read;
    tables.byteWrite[bank] = write;
    tables.wordRead[bank] = wordRead;
    tables.directPointer[bank] = pointer;
    tables.plainRead[bank] = plainRead;
  }
}

void CountRead(uint32_t bank) { threadEffects += busState.tables.plainRead[bank] ? 0 : 1; }

}  // namespace

// The VDP decodes only five address bits, and only where (address AND 0xE700E0) is 0xC00000: the
// 32 port bytes repeat every 256 bytes of banks 0xC0, 0xC8, 0xD0 and 0xD8.
bool busIsVdpPort(uint32_t address) { return (address & 0xE700E0) == 0xC00000; }

uint8_t busUnmappedRead(uint32_t, uint32_t bank, uint32_t offset) {
  if (diagnosticShow(kDiagUnmappedRead)) std::printf("Byte read from unmapped address 0x%08X\n", bank << 16 | offset);
  return 0;
}

void busIgnoredWrite(uint32_t, uint32_t, uint32_t, uint8_t) {}

uint16_t busTwoByteWordRead(uint32_t address) {
  return static_cast<uint16_t>(m68kReadByte(address) << 8 | m68kReadByte(address + 1));
}

const uint8_t* busBadDmaSource(uint32_t address) {
  if (diagnosticShow(kDiagBadDmaSource)) std::printf("Bad DMA source address: 0x%08X\n", address);
  return nullptr;
}

uint8_t m68kReadByte(uint32_t address) {
  address &= kAddressMask;
  const uint32_t bank = BankOf(address);
  CountRead(bank);
  return busState.tables.byteRead[bank](address, bank, address & 0xFFFF);
}

uint16_t m68kReadWord(uint32_t address) {
  if (address & busOddAccessMask) [[unlikely]] busNoteOddAccess(address, 2, false);
  address &= kAddressMask;
  const uint32_t bank = BankOf(address);
  CountRead(bank);
  return busState.tables.wordRead[bank](address);
}

uint32_t m68kReadLong(uint32_t address) {
  if (address & busOddAccessMask) [[unlikely]] busNoteOddAccess(address, 4, false);
  return static_cast<uint32_t>(m68kReadWord(address)) << 16 | m68kReadWord(address + 2);
}

void m68kWriteByte(uint32_t address, uint8_t value) {
  address &= kAddressMask;
  const uint32_t bank = BankOf(address);
  ++threadEffects;
  busState.tables.byteWrite[bank](address, bank, address & 0xFFFF, value);
}

void m68kWriteWord(uint32_t address, uint16_t value) {
  if (address & busOddAccessMask) [[unlikely]] busNoteOddAccess(address, 2, true);
  m68kWriteByte(address, static_cast<uint8_t>(value >> 8));
  m68kWriteByte(address + 1, static_cast<uint8_t>(value));
}

void m68kWriteLong(uint32_t address, uint32_t value) {
  if (address & busOddAccessMask) [[unlikely]] busNoteOddAccess(address, 4, true);
  m68kWriteWord(address, static_cast<uint16_t>(value >> 16));
  m68kWriteWord(address + 2, static_cast<uint16_t>(value));
}

const uint8_t* m68kDmaSource(uint32_t address) {
  address &= kAddressMask;
  return busState.tables.directPointer[BankOf(address)](address);
}

void busInit(const uint8_t* image, uint32_t length, uint32_t bankCount) {
  vyr::memory::MemSet(busState.workRam, 0, sizeof busState.workRam);
  vyr::memory::MemSet(busZ80RamBytes, 0, sizeof busZ80RamBytes);
  busState.image = image;
  busState.imageLength = length;

  ioReset();

  MapBanks(0x00, 0xFF, busUnmappedRead, busIgnoredWrite, busTwoByteWordRead, busBadDmaSource, false);
  cartridgeMapRom(busState.tables, bankCount);
  MapBanks(0xC0, 0xDF, VdpBankRead, VdpBankWrite, busTwoByteWordRead, VdpBankPointer, false);
  MapBanks(0xE0, 0xFF, WorkRamRead, WorkRamWrite, WorkRamWordRead, WorkRamPointer, true);
  MapBanks(0xA0, 0xA0, Z80WindowRead, Z80WindowWrite, busTwoByteWordRead, busBadDmaSource, false);
  MapBanks(0xA1, 0xA1, ioRead, ioWrite, busTwoByteWordRead, busBadDmaSource, false);
  cartridgeMapBackupRam(busState.tables);

  vdpMarkPaletteChanged();
}

BusTables& busTables() { return busState.tables; }
uint32_t busEffectsOfThisThread() { return threadEffects; }
uint8_t* busWorkRam() { return busState.workRam; }
