#pragma once

#include <cstdint>
#include <vector>

#include "console/bus/bus.h"

// Battery-backed RAM declared by the cartridge header. It is never loaded or saved: its contents
// last from console initialisation to the end of the process.
struct BackupRam {
  std::vector<uint8_t> buffer;  // empty when the cartridge declares none
  uint32_t first = 0;           // 68000 addresses of the first and last byte
  uint32_t last = 0;
  bool oddLane = false;  // odd addresses reach the buffer
  bool evenLane = false;
};

extern BackupRam backupRam;

// 64 KB banks the image occupies: its length rounded up, at most the 64 of 0x000000-0x3FFFFF.
uint32_t cartridgeBankCount(uint32_t length);

// Reads the header's backup RAM declaration and creates the zeroed buffer when it is usable.
void cartridgeReadHeader(const uint8_t* image, uint32_t length);

// Bus initialisation steps: the ROM banks, then the backup RAM banks over whatever is there.
void cartridgeMapRom(BusTables& tables, uint32_t bankCount);
void cartridgeMapBackupRam(BusTables& tables);
