#include "tools/farrowdell-headless/strict_check.h"

#include <algorithm>
#include <cstdio>

#include "console/console.h"

namespace {

constexpr uint32_t kZ80Bank = 0xA0;
constexpr uint32_t kIoBank = 0xA1;
constexpr uint32_t kBusRequestOffset = 0x1100;
constexpr uint32_t kVdpBanks[] = {0xC0, 0xC8, 0xD0, 0xD8};
// The VDP's DMA source counter: its low 16 bits count words and do not carry further.
constexpr uint32_t kDmaSourceWordsPerBlock = 0x10000;
// Breaches of each kind that are printed in full.
constexpr uint32_t kShown = kOddAccessesKept;

std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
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

void ScrambleMemories(Console& console) {
  Noise noise;
  noise.Fill(console.bus.workRam, kWorkRamSize);
  noise.Fill(console.z80Map.ram, kZ80RamSize);
  VdpState& vdp = console.vdp.state;
  noise.Fill(vdp.vram.data(), vdp.vram.size());
  noise.Fill(vdp.cram.data(), vdp.cram.size());
  noise.Fill(vdp.vsram.data(), vdp.vsram.size());
  noise.Fill(vdp.registers.data(), vdp.registers.size());
  vdp.paletteChanged = true;
  // D0-D7 and A0-A6; the reset loaded A7 and the program counter.
  M68kState& cpu = console.m68k;
  for (uint32_t i = 0; i < 15; ++i) {
    cpu.regs[i] = uint32_t{noise.Next()} << 24 | uint32_t{noise.Next()} << 16 | noise.Next() << 8 | noise.Next();
  }
}

// The length registers, where 0 stands for 0x10000 (words of a transfer, bytes of a fill).
uint32_t DmaWords(const VdpState& vdp) { return vdp.dmaLength() == 0 ? 0x10000 : vdp.dmaLength(); }

BeamCheck::Target TargetOf(uint32_t accessCode) {
  switch (accessCode & 7) {
    case kAccessCramWrite: return BeamCheck::Target::kCram;
    case kAccessVsramWrite: return BeamCheck::Target::kVsram;
    default: return BeamCheck::Target::kVram;
  }
}

void Print(const std::string& line) { std::printf("strict: %s\n", line.c_str()); }

}  // namespace

StrictCheck& StrictCheck::Of(Console& console) { return *static_cast<StrictCheck*>(console.bus.handlerContext); }

void StrictCheck::Note(uint32_t& count, const std::string& what) {
  if (count++ < kShown) {
    freshBreaches_.push_back(what + ", by the instruction at " + Hex(busInstructionAddress(*console_), 6));
  }
}

void StrictCheck::NoteZ80Access(uint32_t address, bool write) {
  if (busRequested_) return;
  Note(z80BreachCount_,
       std::string("Z80 area ") + (write ? "write at " : "read at ") + Hex(address, 6) + " without the Z80 bus");
}

uint8_t StrictCheck::CheckedZ80Read(Console& console, uint32_t address, uint32_t bank, uint32_t offset) {
  StrictCheck& check = Of(console);
  check.NoteZ80Access(address, false);
  return check.z80Read_(console, address, bank, offset);
}

void StrictCheck::CheckedZ80Write(Console& console, uint32_t address, uint32_t bank, uint32_t offset, uint8_t value) {
  StrictCheck& check = Of(console);
  check.NoteZ80Access(address, true);
  check.z80Write_(console, address, bank, offset, value);
}

// Follows the bus request. The Z80's own HALT stops it too, without giving the 68000 its bus.
void StrictCheck::WatchedIoWrite(Console& console, uint32_t address, uint32_t bank, uint32_t offset, uint8_t value) {
  StrictCheck& check = Of(console);
  if (offset == kBusRequestOffset) check.busRequested_ = value & 1;
  check.ioWrite_(console, address, bank, offset, value);
}

// A control-port byte that completes a command may start a transfer from the 68000's space; a
// real VDP wraps its source within the 128 KiB block where it started.
void StrictCheck::WatchedVdpWrite(Console& console, uint32_t address, uint32_t bank, uint32_t offset, uint8_t value) {
  StrictCheck& check = Of(console);
  check.NoteVdpWrite(address);
  const VdpState& vdp = console.vdp.state;
  const bool controlLowByte = busIsVdpPort(address) && (address & 0x1D) == 0x05;
  const bool completesCommand = controlLowByte && !vdp.writePending && !vdp.registerWrite;
  check.vdpWrite_(console, address, bank, offset, value);
  if (!completesCommand || !(vdp.accessCode & kAccessDma) || vdp.dmaFillMode() || !vdp.dmaEnabled()) return;
  const uint32_t source = vdp.dmaSourceWord();
  const uint32_t words = DmaWords(vdp);
  if ((source % kDmaSourceWordsPerBlock) + words > kDmaSourceWordsPerBlock) {
    check.Note(check.dmaBreachCount_,
               "DMA of " + std::to_string(words) + " words from " + Hex(source * 2, 6) + " across a 128 KiB boundary");
  }
  check.beam_.Written(TargetOf(vdp.accessCode), 2 * words, BeamCheck::Kind::kTransfer);
}

// The low byte of a data port word completes it: a word for the memory the access code names, or
// the start of a fill.
void StrictCheck::NoteVdpWrite(uint32_t address) {
  if (!busIsVdpPort(address) || (address & 0x1D) != 0x01) return;
  const VdpState& vdp = console_->vdp.state;
  if (vdp.accessCode == kAccessVramFill) {
    beam_.Written(BeamCheck::Target::kVram, DmaWords(vdp), BeamCheck::Kind::kFill);
  } else if (vdp.accessCode == kAccessVramWrite || vdp.accessCode == kAccessCramWrite ||
             vdp.accessCode == kAccessVsramWrite) {
    beam_.Written(TargetOf(vdp.accessCode), 2, BeamCheck::Kind::kWord);
  }
}

void StrictCheck::Start(Console& console) {
  console_ = &console;
  ScrambleMemories(console);
  busRecordOddAccesses(console, true);
  console.bus.handlerContext = this;
  BusTables& tables = console.bus.tables;
  z80Read_ = tables.byteRead[kZ80Bank];
  z80Write_ = tables.byteWrite[kZ80Bank];
  ioWrite_ = tables.byteWrite[kIoBank];
  tables.byteRead[kZ80Bank] = CheckedZ80Read;
  tables.byteWrite[kZ80Bank] = CheckedZ80Write;
  tables.byteWrite[kIoBank] = WatchedIoWrite;
  vdpWrite_ = tables.byteWrite[kVdpBanks[0]];
  for (uint32_t bank : kVdpBanks) tables.byteWrite[bank] = WatchedVdpWrite;
  beam_.Start(console);
}

void StrictCheck::AfterFrame(uint32_t frame) {
  const std::string when = "frame " + std::to_string(frame) + ": ";
  for (const uint32_t kept = std::min(busOddAccessCount(*console_), kOddAccessesKept); oddSeen_ < kept; ++oddSeen_) {
    const OddAccess& access = busOddAccess(*console_, oddSeen_);
    reports_.push_back(when + (access.size == 4 ? "long " : "word ") + (access.write ? "write at " : "read at ") +
                       Hex(access.address, 6) + " by the instruction at " + Hex(access.pc, 6) + " (opcode " +
                       Hex(access.opcode, 4) + ")");
  }
  for (const std::string& breach : freshBreaches_) reports_.push_back(when + breach);
  freshBreaches_.clear();
  beam_.AfterFrame(frame, reports_);
}

bool StrictCheck::Finish(std::string& error) {
  for (const std::string& report : reports_) Print(report);
  Print(beam_.WorstFrame());
  const uint32_t odd = busOddAccessCount(*console_);
  if (odd == 0 && z80BreachCount_ == 0 && dmaBreachCount_ == 0 && beam_.BreachCount() == 0) return true;
  error = "broke the real console's rules: " + std::to_string(odd) + " word or long accesses at odd addresses, " +
          std::to_string(z80BreachCount_) + " Z80 area accesses without the Z80 bus, " +
          std::to_string(dmaBreachCount_) + " DMA transfers across a 128 KiB boundary, " + beam_.Counts();
  return false;
}
