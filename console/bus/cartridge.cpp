#include "console/bus/cartridge.h"

#include <algorithm>
#include <cstdio>

#include "console/console.h"

namespace {

constexpr uint32_t kBankSize = 0x10000;
constexpr uint32_t kMaxRomBanks = 64;
constexpr uint32_t kLastBank = 0xFF;
constexpr uint32_t kAddressSpaceEnd = 0xFFFFFF;

// Header fields.
constexpr uint32_t kRomEnd = 0x1A4;
constexpr uint32_t kBackupRamTag = 0x1B0;
constexpr uint32_t kBackupRamType = 0x1B2;
constexpr uint32_t kBackupRamFirst = 0x1B4;
constexpr uint32_t kBackupRamLast = 0x1B8;

// Bits 4 and 3 of the type byte: which half of the data bus the device drives.
constexpr uint8_t kLaneMask = 0x18;
constexpr uint8_t kBothLanes = 0x00;
constexpr uint8_t kNoBackupRam = 0x08;
constexpr uint8_t kEvenLane = 0x10;

// An image whose length is not a whole number of banks reads as zeros past its end.
uint8_t ImageByte(const BusState& bus, uint32_t address) {
  return address < bus.imageLength ? bus.image[address] : 0;
}

uint8_t RomRead(Console& console, uint32_t address, uint32_t, uint32_t) { return ImageByte(console.bus, address); }

uint16_t RomWordRead(Console& console, uint32_t address) {
  const BusState& bus = console.bus;
  if (address + 1 < bus.imageLength) return static_cast<uint16_t>(bus.image[address] << 8 | bus.image[address + 1]);
  return static_cast<uint16_t>(ImageByte(bus, address) << 8);
}

const uint8_t* RomPointer(Console& console, uint32_t address) {
  if (address >= console.bus.imageLength) return busBadDmaSource(console, address);
  return console.bus.image + address;
}

// The buffer index of a byte the device drives, or -1 when the access misses.
int64_t BackupRamIndex(const BackupRam& backupRam, uint32_t address) {
  if (address < backupRam.first || address > backupRam.last) return -1;
  const bool odd = (address & 1) != 0;
  if (!(odd ? backupRam.oddLane : backupRam.evenLane)) return -1;
  const uint32_t distance = address - backupRam.first;
  return backupRam.oddLane && backupRam.evenLane ? distance : distance / 2;
}

uint8_t BackupRamRead(Console& console, uint32_t address, uint32_t, uint32_t) {
  const int64_t index = BackupRamIndex(console.backupRam, address);
  return index < 0 ? 0 : console.backupRam.buffer[static_cast<size_t>(index)];
}

void BackupRamWrite(Console& console, uint32_t address, uint32_t, uint32_t, uint8_t value) {
  const int64_t index = BackupRamIndex(console.backupRam, address);
  if (index < 0) {
    if (diagnosticShow(console.diagnostics, kDiagUnmappedSramWrite)) {
      std::printf("Byte 0x%02X written to unmapped SRAM address 0x%08X\n", value, address);
    }
    return;
  }
  console.backupRam.buffer[static_cast<size_t>(index)] = value;
}

uint32_t HeaderLong(const uint8_t* image, uint32_t length, uint32_t offset) {
  uint32_t value = 0;
  for (uint32_t i = 0; i < 4; ++i) value = value << 8 | (offset + i < length ? image[offset + i] : 0);
  return value;
}

uint8_t HeaderByte(const uint8_t* image, uint32_t length, uint32_t offset) {
  return offset < length ? image[offset] : 0;
}

}  // namespace

uint32_t cartridgeBankCount(uint32_t length) {
  return std::min((length + (kBankSize - 1)) / kBankSize, kMaxRomBanks);
}

BackupRam cartridgeReadHeader(const uint8_t* image, uint32_t length) {
  BackupRam backupRam;
  const uint32_t romEnd = HeaderLong(image, length, kRomEnd);
  if (HeaderByte(image, length, kBackupRamTag) != 'R' || HeaderByte(image, length, kBackupRamTag + 1) != 'A') {
    return backupRam;
  }

  const uint8_t lanes = HeaderByte(image, length, kBackupRamType) & kLaneMask;
  if (lanes == kNoBackupRam) return backupRam;
  const bool bothLanes = lanes == kBothLanes;

  const uint32_t first = HeaderLong(image, length, kBackupRamFirst);
  const uint32_t last = HeaderLong(image, length, kBackupRamLast);
  if (romEnd > first) return backupRam;
  // A range that runs backwards or past the 24-bit address space describes no device the bus
  // could reach; sizing it would wrap or ask for gigabytes.
  if (last < first || last > kAddressSpaceEnd) return backupRam;

  backupRam.first = first;
  backupRam.last = last;
  backupRam.oddLane = bothLanes || lanes != kEvenLane;
  backupRam.evenLane = bothLanes || lanes == kEvenLane;
  backupRam.buffer.assign(bothLanes ? last - first + 1 : (last - first) / 2 + 1, 0);
  return backupRam;
}

void cartridgeMapRom(BusTables& tables, uint32_t bankCount) {
  for (uint32_t bank = 0; bank < std::min(bankCount, kMaxRomBanks); ++bank) {
    tables.byteRead[bank] = RomRead;
    tables.byteWrite[bank] = busIgnoredWrite;
    tables.wordRead[bank] = RomWordRead;
    tables.directPointer[bank] = RomPointer;
    tables.plainRead[bank] = true;
  }
}

// Word reads keep their entry: two byte reads, or the image in a bank that is also ROM.
void cartridgeMapBackupRam(BusTables& tables, const BackupRam& backupRam) {
  if (backupRam.buffer.empty()) return;
  const uint32_t firstBank = (backupRam.first >> 16) & kLastBank;
  const uint32_t bankCount = static_cast<uint32_t>(backupRam.buffer.size()) / kBankSize + 1;
  const uint32_t lastBank = std::min(firstBank + bankCount - 1, kLastBank);
  for (uint32_t bank = firstBank; bank <= lastBank; ++bank) {
    tables.byteRead[bank] = BackupRamRead;
    tables.byteWrite[bank] = BackupRamWrite;
    tables.plainRead[bank] = false;
  }
}
