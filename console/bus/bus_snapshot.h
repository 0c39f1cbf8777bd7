#pragma once

#include <cstdint>
#include <vector>

struct IoPorts;
class SnapshotReader;
class SnapshotWriter;

// The memory map's part of a console snapshot: work RAM, the I/O chip and the cartridge's backup
// RAM. The backup RAM's size is the cartridge's, which the load is told. A load that fails leaves
// what it read half-filled.
void busSave(SnapshotWriter& out, const uint8_t* workRam, const IoPorts& io, const std::vector<uint8_t>& backupRam);
bool busLoad(SnapshotReader& in, uint8_t* workRam, IoPorts& io, std::vector<uint8_t>& backupRam,
             uint32_t backupRamSize);
