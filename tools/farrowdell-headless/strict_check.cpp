#include "tools/farrowdell-headless/strict_check.h"

#include <algorithm>
#include <cstdio>

#include "console/bus/bus.h"
#include "console/bus/bus_state.h"
#include "console/bus/odd_access.h"
#include "console/m68k/m68k.h"
#include "console/vdp/vdp_state.h"

namespace {

constexpr uint32_t kZ80Bank = 0xA0;
constexpr uint32_t kIoBank = 0xA1;
constexpr uint32_t kBusRequestOffset = 0x1100;
constexpr uint32_t kVdpBanks[] = {0xC0, 0xC8, 0xD0, 0xD8};
// The VDP's DMA source counter: its low 16 bits count words and do not carry further.
constexpr uint32_t kDmaSourceWordsPerBlock = 0x10000;
// Breaches of each kind that are printed in full.
constexpr uint32_t kShown = kOddAccessesKept;

// Breaches seen through the wrapped handlers, described as they happen and dated after the frame.
std::vector<std::string> freshBreaches;
uint32_t z80BreachCount = 0;
uint32_t dmaBreachCount = 0;

std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

void Note(uint32_t& count, const std::string& what) {
  if (count++ < kShown) freshBreaches.push_back(what + ", by the instruction at " + Hex(busInstructionAddress(), 6));
}

// The bank handlers this check wraps.
BusByteRead z80Read;
BusByteWrite z80Write;
BusByteWrite ioWrite;
BusByteWrite vdpWrite;
bool busRequested = false;

void NoteZ80Access(uint32_t address, bool write) {
  if (busRequested) return;
  Note(z80BreachCount,
       std::string("Z80 area ") + (write ? "write at " : "read at ") + Hex(address, 6) + " without the Z80 bus");
}

uint8_t CheckedZ80Read(uint32_t address, uint32_t bank, uint32_t offset) {
  NoteZ80Access(address, false);
  return z80Read(address, bank, offset);
}

void CheckedZ80Write(uint32_t address, uint32_t bank, uint32_t offset, uint8_t value) {
  NoteZ80Access(address, true);
  z80Write(address, bank, offset, value);
}

// Follows the bus request. The Z80's own HALT stops it too, without giving the 68000 its bus.
void WatchedIoWrite(uint32_t address, uint32_t bank, uint32_t offset, uint8_t value) {
  if (offset == kBusRequestOffset) busRequested = value & 1;
  ioWrite(address, bank, offset, value);
}

// A control-port byte that completes a command may start a transfer from the 68000's space; a
// real VDP wraps its source within the 128 KiB block where it started.
void WatchedVdpWrite(uint32_t address, uint32_t bank, uint32_t offset, uint8_t value) {
  const VdpState& vdp = vdpState();
  const bool controlLowByte = busIsVdpPort(address) && (address & 0x1D) == 0x05;
  const bool completesCommand = controlLowByte && !vdp.writePending && !vdp.registerWrite;
  vdpWrite(address, bank, offset, value);
  if (!completesCommand || !(vdp.accessCode & kAccessDma) || vdp.dmaFillMode() || !vdp.dmaEnabled()) return;
  const uint32_t source = vdp.dmaSourceWord();
  if ((source % kDmaSourceWordsPerBlock) + vdp.dmaLength() > kDmaSourceWordsPerBlock) {
    Note(dmaBreachCount, "DMA of " + std::to_string(vdp.dmaLength()) + " words from " + Hex(source * 2, 6) +
                             " across a 128 KiB boundary");
  }
}

// The same arbitrary bytes in every run, so that strict runs stay deterministic.
class Noise {
 public:
  uint8_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<uint8_t>(state_ >> 11);
  }
  void Fill(uint8_t* bytes, size_t count) { std::generate(bytes, bytes + count, [this] { return Next(); }); }

 private:
  uint32_t state_ = 0x2545F491;
};

void ScrambleMemories() {
  Noise noise;
  noise.Fill(busWorkRam(), kWorkRamSize);
  noise.Fill(busZ80Ram(), kZ80RamSize);
  VdpState& vdp = vdpState();
  noise.Fill(vdp.vram.data(), vdp.vram.size());
  noise.Fill(vdp.cram.data(), vdp.cram.size());
  noise.Fill(vdp.vsram.data(), vdp.vsram.size());
  noise.Fill(vdp.registers.data(), vdp.registers.size());
  vdp.paletteChanged = true;
  // D0-D7 and A0-A6; the reset loaded A7 and the program counter.
  M68kState& cpu = m68kState();
  for (uint32_t i = 0; i < 15; ++i) {
    cpu.regs[i] = uint32_t{noise.Next()} << 24 | uint32_t{noise.Next()} << 16 | noise.Next() << 8 | noise.Next();
  }
}

void Print(const std::string& line) { std::printf("strict: %s\n", line.c_str()); }

}  // namespace

void StrictCheck::Start() {
  ScrambleMemories();
  busRecordOddAccesses(true);
  BusTables& tables = busTables();
  z80Read = tables.byteRead[kZ80Bank];
  z80Write = tables.byteWrite[kZ80Bank];
  ioWrite = tables.byteWrite[kIoBank];
  tables.byteRead[kZ80Bank] = CheckedZ80Read;
  tables.byteWrite[kZ80Bank] = CheckedZ80Write;
  tables.byteWrite[kIoBank] = WatchedIoWrite;
  vdpWrite = tables.byteWrite[kVdpBanks[0]];
  for (uint32_t bank : kVdpBanks) tables.byteWrite[bank] = WatchedVdpWrite;
}

void StrictCheck::AfterFrame(uint32_t frame) {
  const std::string when = "frame " + std::to_string(frame) + ": ";
  for (const uint32_t kept = std::min(busOddAccessCount(), kOddAccessesKept); oddSeen_ < kept; ++oddSeen_) {
    const OddAccess& access = busOddAccess(oddSeen_);
    reports_.push_back(when + (access.size == 4 ? "long " : "word ") + (access.write ? "write at " : "read at ") +
                       Hex(access.address, 6) + " by the instruction at " + Hex(access.pc, 6) + " (opcode " +
                       Hex(access.opcode, 4) + ")");
  }
  for (const std::string& breach : freshBreaches) reports_.push_back(when + breach);
  freshBreaches.clear();
}

bool StrictCheck::Finish(std::string& error) {
  for (const std::string& report : reports_) Print(report);
  const uint32_t odd = busOddAccessCount();
  if (odd == 0 && z80BreachCount == 0 && dmaBreachCount == 0) return true;
  error = "broke the real console's rules: " + std::to_string(odd) + " word or long accesses at odd addresses, " +
          std::to_string(z80BreachCount) + " Z80 area accesses without the Z80 bus, " + std::to_string(dmaBreachCount) +
          " DMA transfers across a 128 KiB boundary";
  return false;
}
