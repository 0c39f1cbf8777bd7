#pragma once

#include <cstdint>
#include <vector>

#include "console/bus/bus.h"

// Battery-backed RAM declared by the cartridge header. It is never loaded from or saved to a file
// of its own: its contents last as long as the console (and travel in its snapshots).
struct BackupRam {
  std::vector<uint8_t> buffer;  // empty when the cartridge declares none
  uint32_t first = 0;           // 68000 addresses of the first and last byte
  uint32_t last = 0;
  bool oddLane = false;  // odd addresses reach the buffer
  bool evenLane = false;

  bool operator==(const BackupRam&) const = default;
};

// 64 KB banks the image occupies: its length rounded up, at most the 64 of 0x000000-0x3FFFFF.
uint32_t cartridgeBankCount(uint32_t length);

// The header's backup RAM declaration, with its zeroed buffer when it is usable.
BackupRam cartridgeReadHeader(const uint8_t* image, uint32_t length);

// Bus initialisation steps: the ROM banks, then the backup RAM banks over whatever is there.
void cartridgeMapRom(BusTables& tables, uint32_t bankCount);
void cartridgeMapBackupRam(BusTables& tables, const BackupRam& backupRam);
