/*
 * Saves and loads the memory map's snapshot fields in one fixed order: work RAM, I/O registers,
 * controller, then backup RAM as a 32-bit size followed by its bytes.
 */
#include "console/bus/bus_snapshot.h"

#include "console/bus/bus.h"
#include "console/bus/io_ports.h"
#include "console/snapshot_io.h"

void busSave(SnapshotWriter& out, const uint8_t* workRam, const IoPorts& io, const std::vector<uint8_t>& backupRam) {
  out.PutBytes(workRam, kWorkRamSize);
  out.PutBytes(io.registers, sizeof io.registers);
  out.Put(io.controller);
  out.Put(static_cast<uint32_t>(backupRam.size()));
  out.PutBytes(backupRam.data(), backupRam.size());
}

bool busLoad(SnapshotReader& in, uint8_t* workRam, IoPorts& io, std::vector<uint8_t>& backupRam,
             uint32_t backupRamSize) {
  in.GetBytes(workRam, kWorkRamSize);
  in.GetBytes(io.registers, sizeof io.registers);
  in.Get(io.controller);
  uint32_t size = 0;
  in.Get(size);
  // The size is checked before the resize, so a snapshot from a cartridge with a different backup
  // RAM size fails here.
  in.Check(size == backupRamSize, "the backup RAM's size");
  if (!in.Ok()) return false;
  backupRam.resize(size);
  in.GetBytes(backupRam.data(), size);
  return in.Ok();
}
