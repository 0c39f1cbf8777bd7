/*
 * Copies a Z80's state and its map between the live structures and a plain Z80Snapshot, and
 * streams that snapshot out and back in. Capture and Restore reach the atomic fields and the RAM
 * only through atomic accesses, the way the other thread reaches them, so neither tears a byte the
 * other side is using. Save and Load handle the fields in one fixed order and must change
 * together. Load reads every field before judging any of them, so only a reader that ends Ok
 * should lead on to Restore.
 */
#include "console/z80/z80_snapshot.h"

#include <cstring>

#include "console/snapshot_io.h"

namespace {

// The same mask as the map's bank register, which holds only address bits 15 to 23. A loaded base
// of 0x018000 passes; 0x018001 or 0x01000000 is refused.
constexpr uint32_t kBankMask = 0xFF8000;
// An instruction leaves at most this many idle steps (the longest, 23 cycles, with room).
constexpr int32_t kLongestWait = 64;

}  // namespace

void z80Capture(const Z80State& z80, const Z80Map& map, Z80Snapshot& snapshot) {
  std::memcpy(snapshot.main, z80.main, sizeof snapshot.main);
  std::memcpy(snapshot.alternate, z80.alternate, sizeof snapshot.alternate);
  snapshot.pc = z80.pc;
  snapshot.sp = z80.sp;
  snapshot.ix = z80.ix;
  snapshot.iy = z80.iy;
  snapshot.ir = z80.ir;
  snapshot.iff1 = z80.iff1;
  snapshot.iff2 = z80.iff2;
  snapshot.interruptMode = z80.interruptMode;
  std::memcpy(snapshot.operands, z80.operands, sizeof snapshot.operands);
  snapshot.opcode = z80.opcode;
  snapshot.ixSelected = z80.ixSelected;
  snapshot.iySelected = z80.iySelected;
  snapshot.prefixStage = z80.prefixStage;
  // The reset request, the bus line and the interrupt line are stored by the other thread with
  // release ordering (z80ResetWrite, z80BusRequestWrite, z80RequestInterrupt); these acquire loads
  // pair with those stores.
  snapshot.resetRequest = z80.resetRequest.load(std::memory_order_acquire);
  snapshot.stopped = z80.stopped.load(std::memory_order_acquire);
  snapshot.eiDelay = z80.eiDelay;
  snapshot.wait = z80.wait;
  snapshot.interruptLine = z80.interruptLine.load(std::memory_order_acquire);
  // The RAM is written through atomic byte accesses (see z80_map.cpp), and read through them here.
  for (uint32_t i = 0; i < kZ80RamSize; ++i) {
    // An atomic_ref cannot bind a const byte, so the const is cast away; the load itself writes
    // nothing.
    snapshot.ram[i] = std::atomic_ref<uint8_t>(const_cast<uint8_t&>(map.ram[i])).load(std::memory_order_relaxed);
  }
  snapshot.bankBase = map.bankBase.load(std::memory_order_relaxed);
}

void z80Restore(Z80State& z80, Z80Map& map, const Z80Snapshot& snapshot) {
  std::memcpy(z80.main, snapshot.main, sizeof z80.main);
  std::memcpy(z80.alternate, snapshot.alternate, sizeof z80.alternate);
  z80.pc = snapshot.pc;
  z80.sp = snapshot.sp;
  z80.ix = snapshot.ix;
  z80.iy = snapshot.iy;
  z80.ir = snapshot.ir;
  z80.iff1 = snapshot.iff1;
  z80.iff2 = snapshot.iff2;
  z80.interruptMode = snapshot.interruptMode;
  std::memcpy(z80.operands, snapshot.operands, sizeof z80.operands);
  z80.opcode = snapshot.opcode;
  z80.ixSelected = snapshot.ixSelected;
  z80.iySelected = snapshot.iySelected;
  z80.prefixStage = snapshot.prefixStage;
  // The chain count rises above 0 only inside one step's nested prefix dispatch, so between steps
  // it is 0 and the snapshot does not hold it.
  z80.prefixChainLength = 0;
  z80.resetRequest.store(snapshot.resetRequest, std::memory_order_release);
  z80.stopped.store(snapshot.stopped, std::memory_order_release);
  z80.eiDelay = snapshot.eiDelay;
  z80.wait = snapshot.wait;
  z80.interruptLine.store(snapshot.interruptLine, std::memory_order_release);
  for (uint32_t i = 0; i < kZ80RamSize; ++i) {
    // The map's RAM accesses are atomic byte operations, so the restore writes each byte the same
    // way rather than copying the block in one go.
    std::atomic_ref<uint8_t>(map.ram[i]).store(snapshot.ram[i], std::memory_order_relaxed);
  }
  map.bankBase.store(snapshot.bankBase, std::memory_order_relaxed);
}

// There are no tags or lengths in the stream: z80Load must read the fields in exactly this order,
// and any new field goes into both.
void z80Save(SnapshotWriter& out, const Z80Snapshot& snapshot) {
  out.Put(snapshot.main);
  out.Put(snapshot.alternate);
  out.Put(snapshot.pc);
  out.Put(snapshot.sp);
  out.Put(snapshot.ix);
  out.Put(snapshot.iy);
  out.Put(snapshot.ir);
  out.Put(snapshot.iff1);
  out.Put(snapshot.iff2);
  out.Put(snapshot.interruptMode);
  out.Put(snapshot.operands);
  out.Put(snapshot.opcode);
  out.Put(snapshot.ixSelected);
  out.Put(snapshot.iySelected);
  out.Put(snapshot.prefixStage);
  out.Put(snapshot.resetRequest);
  out.Put(snapshot.stopped);
  out.Put(snapshot.eiDelay);
  out.Put(snapshot.wait);
  out.Put(snapshot.interruptLine);
  out.PutBytes(snapshot.ram, sizeof snapshot.ram);
  out.Put(snapshot.bankBase);
}

// The values the core indexes with or counts down must be ones it can produce: an opcode byte,
// operand fields of at most three bits, a prefix stage of 0 or 1, flags of 0 or 1, an
// instruction's wait, and an interrupt line at rest (-1) or requested (0).
bool z80Load(SnapshotReader& in, Z80Snapshot& snapshot) {
  // Every field is read first, and in.Ok() is the verdict once all checks have run.
  in.Get(snapshot.main);
  in.Get(snapshot.alternate);
  in.Get(snapshot.pc);
  in.Get(snapshot.sp);
  in.Get(snapshot.ix);
  in.Get(snapshot.iy);
  in.Get(snapshot.ir);
  in.Get(snapshot.iff1);
  in.Get(snapshot.iff2);
  in.Get(snapshot.interruptMode);
  in.Get(snapshot.operands);
  in.Get(snapshot.opcode);
  in.Get(snapshot.ixSelected);
  in.Get(snapshot.iySelected);
  in.Get(snapshot.prefixStage);
  in.Get(snapshot.resetRequest);
  in.Get(snapshot.stopped);
  in.Get(snapshot.eiDelay);
  in.Get(snapshot.wait);
  in.Get(snapshot.interruptLine);
  in.GetBytes(snapshot.ram, sizeof snapshot.ram);
  in.Get(snapshot.bankBase);
  // This takes int32 fields only; the uint8 flags iff1 and iff2 are checked with <= 1 instead.
  const auto isFlag = [](int32_t value) { return value == 0 || value == 1; };
  in.Check(snapshot.iff1 <= 1 && snapshot.iff2 <= 1 && snapshot.interruptMode <= 2, "the Z80's interrupt state");
  bool operandsFit = true;
  // Each operand field is at most three bits, so 7 is kept and 8 is refused.
  for (const uint16_t operand : snapshot.operands) operandsFit = operandsFit && operand < 8;
  // The opcode indexes a 256-entry decode table in z80Step, so 256 or above would read past it.
  in.Check(operandsFit && snapshot.opcode < 256, "the Z80's current opcode");
  in.Check(isFlag(snapshot.ixSelected) && isFlag(snapshot.iySelected) && isFlag(snapshot.prefixStage),
           "the Z80's prefix state");
  in.Check(isFlag(snapshot.resetRequest) && isFlag(snapshot.stopped), "the Z80's reset and bus lines");
  // The upper limits bound the countdowns that z80Step runs one step at a time: at most 2 steps of
  // EI delay and kLongestWait idle steps.
  in.Check(snapshot.eiDelay >= 0 && snapshot.eiDelay <= 2 && snapshot.wait >= 0 && snapshot.wait <= kLongestWait,
           "the Z80's instruction timing");
  // z80AcceptInterrupt reads -1 as no request and only 0 as one it can take.
  in.Check(snapshot.interruptLine == -1 || snapshot.interruptLine == 0, "the Z80's interrupt line");
  in.Check((snapshot.bankBase & ~kBankMask) == 0, "the Z80's bank register");
  return in.Ok();
}
