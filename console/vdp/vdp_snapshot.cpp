/*
 * Writes the VDP's state and the given beam position to a snapshot in one fixed order, and vdpLoad
 * reads them back in that same order, so a field added to one must be added to the other at the
 * same place. The memories and registers go out as raw bytes, each bool as one byte, the other
 * fields at their own widths. The write stamps are not written.
 */
#include "console/vdp/vdp_snapshot.h"

#include "console/snapshot_io.h"
#include "console/vdp/vdp_state.h"

void vdpSave(SnapshotWriter& out, const VdpState& state, uint64_t beam) {
  out.PutBytes(state.vram.data(), state.vram.size());
  out.PutBytes(state.cram.data(), state.cram.size());
  out.PutBytes(state.vsram.data(), state.vsram.size());
  out.PutBytes(state.registers.data(), state.registers.size());
  // Each bool is stored as a byte that is 0 or 1, which vdpLoad requires.
  out.Put(static_cast<uint8_t>(state.paletteChanged));
  out.Put(state.commandLatch);
  out.Put(state.accessCode);
  out.Put(state.address);
  out.Put(static_cast<uint8_t>(state.writePending));
  out.Put(static_cast<uint8_t>(state.registerWrite));
  out.Put(state.readBuffer);
  out.Put(state.writeLatch);
  out.Put(beam);
}

// Every use of the address and the registers masks them to what they reach, so any value goes;
// the access code is six bits.
bool vdpLoad(SnapshotReader& in, VdpState& state, uint64_t& beam) {
  in.GetBytes(state.vram.data(), state.vram.size());
  in.GetBytes(state.cram.data(), state.cram.size());
  in.GetBytes(state.vsram.data(), state.vsram.size());
  in.GetBytes(state.registers.data(), state.registers.size());
  // The flags are read into bytes first so that a stored value other than 0 or 1 can be refused
  // instead of landing in a bool.
  uint8_t paletteChanged = 0, writePending = 0, registerWrite = 0;
  in.Get(paletteChanged);
  in.Get(state.commandLatch);
  in.Get(state.accessCode);
  in.Get(state.address);
  in.Get(writePending);
  in.Get(registerWrite);
  in.Get(state.readBuffer);
  in.Get(state.writeLatch);
  in.Get(beam);
  // The checks come after every read, so a bad value does not shift the reads that follow; the
  // result of the load is what in.Ok() reports after them.
  in.Check(paletteChanged <= 1 && writePending <= 1 && registerWrite <= 1, "a VDP flag");
  in.Check(state.accessCode < 64, "the VDP's access code");
  state.paletteChanged = paletteChanged != 0;
  state.writePending = writePending != 0;
  state.registerWrite = registerWrite != 0;
  return in.Ok();
}
