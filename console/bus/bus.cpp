/*
 * Routes every 68000 access through per-bank handler tables. Address bits 16 to 23 pick one of 256
 * entries, which busInit fills in layers, with later mappings overwriting earlier ones. The bus
 * functions dispatch directly, and the m68k functions first add to the effect count and note odd
 * addresses. A word write becomes two byte writes and a long becomes two word accesses, high half
 * first.
 */
#include "console/bus/bus.h"

#include <cstdio>
#include <cstring>

#include "console/bus/cartridge.h"
#include "console/bus/io_ports.h"
#include "console/bus/odd_access.h"
#include "console/console.h"

namespace {

// Addresses are cut to 24 bits before the bank is taken, so 0xFF00C000 and 0x00C000 both land in
// bank 0x00.
constexpr uint32_t kAddressMask = 0xFFFFFF;

uint32_t BankOf(uint32_t address) { return (address >> 16) & 0xFF; }

// The offset is the address's low 16 bits, so each of the 32 work-RAM banks indexes the same 64
// KiB array.
uint8_t WorkRamRead(Console& console, uint32_t, uint32_t, uint32_t offset) { return console.bus.workRam[offset]; }

void WorkRamWrite(Console& console, uint32_t, uint32_t, uint32_t offset, uint8_t value) {
  console.bus.workRam[offset] = value;
}

// Offset 0xFFFF's second byte wraps to offset 0, which is also what the next mirror holds there.
uint16_t WorkRamWordRead(Console& console, uint32_t address) {
  const uint8_t* ram = console.bus.workRam;
  const uint32_t offset = address & 0xFFFF;
  return static_cast<uint16_t>(ram[offset] << 8 | ram[(offset + 1) & 0xFFFF]);
}

const uint8_t* WorkRamPointer(Console& console, uint32_t address) { return console.bus.workRam + (address & 0xFFFF); }

uint8_t VdpBankRead(Console& console, uint32_t address, uint32_t, uint32_t) {
  // address & 0x1F gives the port, so 0xC00004 and 0xC00104 both reach port 4. 0xC00020 fails
  // busIsVdpPort and reads 0xFF.
  return busIsVdpPort(address) ? vdpReadByte(console, address & 0x1F) : 0xFF;
}

void VdpBankWrite(Console& console, uint32_t address, uint32_t, uint32_t, uint8_t value) {
  if (busIsVdpPort(address)) vdpWriteByte(console, address & 0x1F, value);
}

const uint8_t* VdpBankPointer(Console& console, uint32_t) { return vdpDmaPointer(console); }

uint8_t Z80WindowRead(Console& console, uint32_t, uint32_t, uint32_t offset) {
  return z80WindowReadByte(console, static_cast<uint16_t>(offset));
}

void Z80WindowWrite(Console& console, uint32_t, uint32_t, uint32_t offset, uint8_t value) {
  z80WindowWriteByte(console, static_cast<uint16_t>(offset), value);
}

// Fills an inclusive bank range with one handler set, replacing whatever an earlier call put
// there.
void MapBanks(BusTables& tables, uint32_t first, uint32_t last, BusByteRead read, BusByteWrite write,
              BusWordRead wordRead, BusDirectPointer pointer, bool plainRead) {
  for (uint32_t bank = first; bank <= last; ++bank) {
    tables.byteRead[bank] = read;
    tables.byteWrite[bank] = write;
    tables.wordRead[bank] = wordRead;
    tables.directPointer[bank] = pointer;
    tables.plainRead[bank] = plainRead;
  }
}

// Plain banks add nothing, so a run of ROM and work-RAM reads leaves m68kEffects unchanged.
void CountRead(BusState& bus, uint32_t bank) { bus.m68kEffects += bus.tables.plainRead[bank] ? 0 : 1; }

}  // namespace

// The VDP decodes only five address bits, and only where (address AND 0xE700E0) is 0xC00000: the
// 32 port bytes repeat every 256 bytes of banks 0xC0, 0xC8, 0xD0 and 0xD8.
bool busIsVdpPort(uint32_t address) { return (address & 0xE700E0) == 0xC00000; }

uint8_t busUnmappedRead(Console& console, uint32_t, uint32_t bank, uint32_t offset) {
  if (diagnosticShow(console.diagnostics, kDiagUnmappedRead)) {
    // bank << 16 | offset rebuilds the 24-bit address, so bank 0x40 with offset 0x0010 prints
    // 0x00400010.
    std::printf("Byte read from unmapped address 0x%08X\n", bank << 16 | offset);
  }
  return 0;
}

void busIgnoredWrite(Console&, uint32_t, uint32_t, uint32_t, uint8_t) {}

uint16_t busTwoByteWordRead(Console& console, uint32_t address) {
  // address + 1 is masked again by busReadByte, so the byte after 0xFFFFFF comes from 0x000000.
  return static_cast<uint16_t>(busReadByte(console, address) << 8 | busReadByte(console, address + 1));
}

const uint8_t* busBadDmaSource(Console& console, uint32_t address) {
  if (diagnosticShow(console.diagnostics, kDiagBadDmaSource)) std::printf("Bad DMA source address: 0x%08X\n", address);
  return nullptr;
}

uint8_t busReadByte(Console& console, uint32_t address) {
  address &= kAddressMask;
  const uint32_t bank = BankOf(address);
  return console.bus.tables.byteRead[bank](console, address, bank, address & 0xFFFF);
}

uint16_t busReadWord(Console& console, uint32_t address) {
  address &= kAddressMask;
  return console.bus.tables.wordRead[BankOf(address)](console, address);
}

uint32_t busReadLong(Console& console, uint32_t address) {
  // Each half goes through the word handler of its own bank, so a long that straddles a bank edge
  // uses two handlers.
  return static_cast<uint32_t>(busReadWord(console, address)) << 16 | busReadWord(console, address + 2);
}

void busWriteByte(Console& console, uint32_t address, uint8_t value) {
  address &= kAddressMask;
  const uint32_t bank = BankOf(address);
  console.bus.tables.byteWrite[bank](console, address, bank, address & 0xFFFF, value);
}

void busWriteWord(Console& console, uint32_t address, uint16_t value) {
  busWriteByte(console, address, static_cast<uint8_t>(value >> 8));
  busWriteByte(console, address + 1, static_cast<uint8_t>(value));
}

void busWriteLong(Console& console, uint32_t address, uint32_t value) {
  busWriteWord(console, address, static_cast<uint16_t>(value >> 16));
  busWriteWord(console, address + 2, static_cast<uint16_t>(value));
}

uint8_t m68kReadByte(Console& console, uint32_t address) {
  // BankOf keeps only bits 16 to 23, so the unmasked address gives the same bank that busReadByte
  // will use.
  CountRead(console.bus, BankOf(address));
  return busReadByte(console, address);
}

uint16_t m68kReadWord(Console& console, uint32_t address) {
  // The odd address is only noted and the word is still read there. The count then covers this
  // read once.
  if (address & console.oddAccesses.mask) [[unlikely]] busNoteOddAccess(console, address, 2, false);
  CountRead(console.bus, BankOf(address));
  return busReadWord(console, address);
}

uint32_t m68kReadLong(Console& console, uint32_t address) {
  if (address & console.oddAccesses.mask) [[unlikely]] busNoteOddAccess(console, address, 4, false);
  // The long notes its own address, and then each word read checks and counts its own address. A
  // non-plain long read therefore adds 2 effects.
  return static_cast<uint32_t>(m68kReadWord(console, address)) << 16 | m68kReadWord(console, address + 2);
}

void m68kWriteByte(Console& console, uint32_t address, uint8_t value) {
  // Every write counts, whatever bank it hits, so a word write adds 2 and a long write adds 4.
  ++console.bus.m68kEffects;
  busWriteByte(console, address, value);
}

void m68kWriteWord(Console& console, uint32_t address, uint16_t value) {
  if (address & console.oddAccesses.mask) [[unlikely]] busNoteOddAccess(console, address, 2, true);
  m68kWriteByte(console, address, static_cast<uint8_t>(value >> 8));
  m68kWriteByte(console, address + 1, static_cast<uint8_t>(value));
}

void m68kWriteLong(Console& console, uint32_t address, uint32_t value) {
  if (address & console.oddAccesses.mask) [[unlikely]] busNoteOddAccess(console, address, 4, true);
  m68kWriteWord(console, address, static_cast<uint16_t>(value >> 16));
  m68kWriteWord(console, address + 2, static_cast<uint16_t>(value));
}

const uint8_t* m68kDmaSource(Console& console, uint32_t address) {
  address &= kAddressMask;
  return console.bus.tables.directPointer[BankOf(address)](console, address);
}

void busInit(Console& console, const uint8_t* image, uint32_t length, uint32_t bankCount) {
  BusState& bus = console.bus;
  std::memset(bus.workRam, 0, sizeof bus.workRam);
  std::memset(console.z80Map.ram, 0, sizeof console.z80Map.ram);
  bus.image = image;
  bus.imageLength = length;

  ioReset(console.io);

  BusTables& tables = bus.tables;
  // The catch-all default goes first and the narrower ranges follow, each overwriting the banks it
  // covers. Backup RAM is mapped last, so it takes over any ROM bank its range shares, although
  // those banks keep the ROM word reads.
  MapBanks(tables, 0x00, 0xFF, busUnmappedRead, busIgnoredWrite, busTwoByteWordRead, busBadDmaSource, false);
  cartridgeMapRom(tables, bankCount);
  // All of banks 0xC0 to 0xDF go to the VDP handlers, which answer only at port addresses.
  MapBanks(tables, 0xC0, 0xDF, VdpBankRead, VdpBankWrite, busTwoByteWordRead, VdpBankPointer, false);
  // Work RAM is the only range besides ROM marked plain, so its reads are never counted as
  // effects.
  MapBanks(tables, 0xE0, 0xFF, WorkRamRead, WorkRamWrite, WorkRamWordRead, WorkRamPointer, true);
  MapBanks(tables, 0xA0, 0xA0, Z80WindowRead, Z80WindowWrite, busTwoByteWordRead, busBadDmaSource, false);
  MapBanks(tables, 0xA1, 0xA1, ioRead, ioWrite, busTwoByteWordRead, busBadDmaSource, false);
  cartridgeMapBackupRam(tables, console.backupRam);

  vdpMarkPaletteChanged(console);
}

void busSetControllerState(Console& console, uint16_t buttons) { console.io.controller = buttons; }

uint32_t busM68kEffects(const Console& console) { return console.bus.m68kEffects; }
