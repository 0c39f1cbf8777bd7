/*
 * Follows every step of the console's 68000 through its watch hooks and re-times it on the real
 * console's master clock, to find video-chip writes that land while the beam draws and intervals
 * whose work runs over the frame budget. Start installs BeforeStep and AfterStep. BeforeStep
 * snapshots the CPU and moves the frame origin when the core's cycle wraps. Priced then anchors
 * time at interrupts, adds the step's real clocks, lands the VDP accesses that Written queued
 * during the step, and takes idle loop passes back out of the budget. Vertical interrupts close an
 * interval in EndInterval, Note dates each breach, and AfterFrame hands the breaches out once a
 * frame.
 */
#include "tools/farrowdell-headless/beam_check.h"

#include <algorithm>
#include <cstdio>

#include "cartridge/host_contract.h"
#include "console/console.h"
#include "tools/farrowdell-headless/real_clocks.h"

namespace {

constexpr uint64_t kMasterPerClock = 7;
constexpr uint64_t kMasterPerLine = 3420;
constexpr uint64_t kLinesPerFrame = 262;
// 3420 × 262 = 896,040 master clocks a frame.
constexpr uint64_t kMasterPerFrame = kMasterPerLine * kLinesPerFrame;
constexpr uint64_t kActiveMaster = 2560;
// The display-enable bit of register 1, as BeamAt also reads it.
constexpr uint8_t kDisplayBit = 0x40;
// The work of a frame stays under this share of it, in per cent.
constexpr uint64_t kBudgetPercent = 90;

// The chip's access slots, in bytes a line, in the narrow mode (256 pixels) and the wide one.
struct Slots {
  uint32_t blank, displayed;
};
// Row 0 is the narrow mode and row 1 the wide one; SlotsOf picks the row from bit 0 of register
// 12.
constexpr Slots kTransferSlots[2] = {{167, 16}, {205, 18}};
constexpr Slots kFillSlots[2] = {{166, 15}, {204, 17}};

const Slots& SlotsOf(const Console& console, BeamCheck::Kind kind) {
  const bool wide = vdpRegister(console, 12) & 0x01;
  // Only fills take the fill row; word writes and transfers both use the transfer slots.
  return (kind == BeamCheck::Kind::kFill ? kFillSlots : kTransferSlots)[wide ? 1 : 0];
}

// Breaches of each rule printed in full.
constexpr uint32_t kShown = 16;

// Where the game keeps its scene number (its status block), for the report of the worst frame.
constexpr uint32_t kSceneAddress = STATUS_ADDRESS + STATUS_SCENE;

constexpr uint32_t kVerticalVector = 0x78;
constexpr uint32_t kHorizontalVector = 0x70;

// Reads plain memory (the cartridge and work RAM) without an effect; 0 elsewhere.
uint16_t Peek(const void* memory, uint32_t address) {
  // The callback hands over a const pointer, but the bank's word reader takes a mutable console.
  Console& console = *const_cast<Console*>(static_cast<const Console*>(memory));
  const uint32_t bank = address >> 16 & 0xFF;
  const BusTables& tables = console.bus.tables;
  // A bank that is not plain, or has no direct memory, reads as 0, so a peek never triggers a
  // device's side effect.
  if (!tables.plainRead[bank] || tables.directPointer[bank] == nullptr) return 0;
  // The address is cut to 24 bits and made even before the word is read.
  return tables.wordRead[bank](console, address & 0xFFFFFE);
}

// A cycle of this console's frame, on the real console's line of the same number.
uint64_t RealPosition(uint32_t cycle) {
  const uint64_t line = cycle / kCoreCyclesPerLine;
  const uint64_t position = cycle % kCoreCyclesPerLine * kMasterPerLine / kCoreCyclesPerLine;
  // A core frame that runs past 262 lines is held at the real frame's last master clock.
  return std::min(line * kMasterPerLine + position, kMasterPerFrame - 1);
}

std::string Hex(uint32_t value) {
  char text[16];
  // Six digits for the 68000's 24-bit addresses.
  std::snprintf(text, sizeof text, "0x%06X", value);
  return text;
}

std::string Lines(uint64_t master) {
  char text[32];
  // E.g. 806,436 master clocks print as 235.8 lines.
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(master) / kMasterPerLine);
  return text;
}

}  // namespace

void BeamCheck::Start(Console& console) {
  console_ = &console;
  watch_ = {BeforeStep, AfterStep, this};
  // The check is the watch's context, so it must stay at this address while the console runs.
  console.watch = &watch_;
}

void BeamCheck::BeforeStep(void* context, Console& console, uint32_t cycle) {
  BeamCheck& check = *static_cast<BeamCheck*>(context);
  // A new frame of this console: it begins on the real console where the last one ended.
  if (cycle < check.lastCycle_) check.frameStart_ += kMasterPerFrame;
  check.lastCycle_ = cycle;
  // Priced compares this snapshot with the state after the step, to tell an interrupt and a loop's
  // jump back.
  check.before_ = console.m68k;
}

void BeamCheck::AfterStep(void* context, Console&, uint32_t cycle, uint32_t) {
  static_cast<BeamCheck*>(context)->Priced(cycle);
}

void BeamCheck::Priced(uint32_t cycle) {
  Console& console = *console_;
  const M68kState& after = console.m68k;
  // Nothing but taking it clears a pending interrupt.
  const bool interrupt = before_.pendingLevel != -1 && after.pendingLevel == -1;
  // The address reported with any breach this step causes; an interrupt replaces it with its
  // handler's address.
  stepPc_ = before_.pc;
  if (interrupt) {
    const bool vertical = before_.pendingLevel == kVerticalInterruptLevel;
    const uint32_t vector = vertical ? kVerticalVector : kHorizontalVector;
    // The handler's address is read from the vector table as two words, the high one first.
    stepPc_ = uint32_t{Peek(&console, vector)} << 16 | Peek(&console, vector + 2);
    // The interval closes before the handler's cost is added, so the handler counts toward the new
    // interval.
    if (vertical) EndInterval();
    // Time is re-anchored to where this console took the interrupt, dropping any drift the priced
    // steps built up.
    now_ = frameStart_ + RealPosition(cycle);
  }
  // The real 68000's clocks are turned into master clocks, 7 to a clock.
  const uint64_t cost = m68kRealClocks({before_, after, stepPc_, interrupt, Peek, &console}) * kMasterPerClock;
  now_ += cost;
  busy_ += cost;
  passBusy_ += cost;
  // Once the display is seen off, the whole interval counts as blanked until EndInterval resets
  // it.
  blanked_ = blanked_ || !(vdpRegister(console, 1) & kDisplayBit);
  // Accesses land at now_ after the instruction's own clocks, each moving the time on for the
  // next.
  for (const Access& access : accesses_) Land(access);
  // A jump back ends a pass of a loop; one that left the CPU as the last pass did, having
  // touched nothing but plain memory, waited, and is no work.
  if (after.pc < before_.pc && !interrupt) {
    const uint32_t effects = busM68kEffects(console);
    // The pass's cost is taken back only when the state, the bus effects and the absence of VDP
    // accesses all match the last jump back.
    if (after == passState_ && effects == passEffects_ && accesses_.empty()) busy_ -= passBusy_;
    passState_ = after;
    passEffects_ = effects;
    passBusy_ = 0;
  }
  // The accesses belong to this step only; the next step queues its own.
  accesses_.clear();
}

bool BeamCheck::Beam::Active() const { return displayed && position < kActiveMaster; }

BeamCheck::Beam BeamCheck::BeamAt(uint64_t master) const {
  // Real time may lag this console's frame start by a little where the core's costs are higher.
  const int64_t sinceFrame = static_cast<int64_t>(master) - static_cast<int64_t>(frameStart_);
  const int64_t frame = static_cast<int64_t>(kMasterPerFrame);
  const uint64_t inFrame = static_cast<uint64_t>((sinceFrame % frame + frame) % frame);
  const uint64_t line = inFrame / kMasterPerLine;
  const uint8_t mode = vdpRegister(*console_, 1);
  // Bit 3 of register 1 selects the tall mode's 240 lines.
  const uint64_t displayedLines = mode & 0x08 ? 240 : 224;
  return {line, inFrame % kMasterPerLine, (mode & 0x40) != 0 && line < displayedLines};
}

// The transfer goes at the rate of the access slots of each line it runs through.
uint64_t BeamCheck::TransferTime(const Access& access, bool& crossedDisplay) const {
  const Slots& slots = SlotsOf(*console_, access.kind);
  uint64_t at = now_;
  uint64_t left = access.bytes;
  crossedDisplay = false;
  while (left > 0) {
    const Beam beam = BeamAt(at);
    const uint64_t rate = beam.displayed ? slots.displayed : slots.blank;
    crossedDisplay = crossedDisplay || beam.Active();
    const uint64_t rest = kMasterPerLine - beam.position;
    const uint64_t fits = rate * rest / kMasterPerLine;
    if (left <= fits) {
      // The last bytes' time is rounded up, e.g. 10 bytes at 18 a line take (34,200 + 17) / 18 =
      // 1900 master clocks.
      at += (left * kMasterPerLine + rate - 1) / rate;
      break;
    }
    left -= fits;
    // When fewer bytes fit than are left (even none), the transfer moves on to the start of the
    // next line.
    at += rest;
  }
  return at - now_;
}

void BeamCheck::Land(const Access& access) {
  const Beam beam = BeamAt(now_);
  const char* memory = access.target == Target::kCram ? "CRAM" : access.target == Target::kVram ? "VRAM" : "VSRAM";
  if (access.kind == Kind::kWord) {
    // A single word outside a line's active part is never a breach and costs no extra time.
    if (!beam.Active()) return;
    if (access.target != Target::kVram) {
      Note(colourBreaches_, std::string(memory) + " written while the beam draws", now_);
      return;
    }
    // The line is counted from the run's start, so the same line number in another frame is a
    // different line.
    const uint64_t line = now_ / kMasterPerLine;
    if (line != slotLine_) slotBytes_ = 0;
    slotLine_ = line;
    slotBytes_ += access.bytes;
    const uint32_t slots = SlotsOf(*console_, Kind::kTransfer).displayed;
    // Only the write that first goes past the limit is noted, e.g. with 18 slots and word writes,
    // the tenth (18 → 20) is noted and the eleventh is not.
    if (slotBytes_ > slots && slotBytes_ - access.bytes <= slots) {
      Note(slotBreaches_, "VRAM written by the 68000 beyond the displayed line's access slots", now_);
    }
    return;
  }
  bool crossedDisplay = false;
  const uint64_t time = TransferTime(access, crossedDisplay);
  if (crossedDisplay && access.target != Target::kVram) {
    Note(colourBreaches_,
         std::string(memory) + " transfer of " + std::to_string(access.bytes) + " bytes while the beam draws", now_);
  } else if (crossedDisplay && access.bytes > SlotsOf(*console_, access.kind).displayed) {
    Note(slotBreaches_, std::string(access.kind == Kind::kFill ? "VRAM fill of " : "VRAM transfer of ") +
                            std::to_string(access.bytes) + " bytes through displayed lines, beyond their access slots",
         now_);
  }
  // The 68000 waits for the transfer or fill, so its time moves the clock and counts as work.
  now_ += time;
  busy_ += time;
  passBusy_ += time;
}

void BeamCheck::EndInterval() {
  // The first vertical interrupt only opens the first interval; the work before it is never
  // judged.
  if (intervalStarted_) {
    // The scene number is read from work RAM, through its 64 KiB window.
    const uint8_t scene = console_->bus.workRam[kSceneAddress & 0xFFFF];
    Worst& worst = blanked_ ? worstBlank_ : worstShown_;
    // frame_ is the frame under way, as AfterFrame last set it.
    if (busy_ > worst.busy) worst = {busy_, frame_, scene};
    // The budget is 90 % of 896,040 = 806,436 master clocks; every breach counts, but only the
    // first 16 get a line.
    if (!blanked_ && busy_ * 100 > kMasterPerFrame * kBudgetPercent && budgetBreaches_++ < kShown) {
      fresh_.push_back("the work since the last vertical interrupt took " + Lines(busy_) + " of the frame's " +
                       std::to_string(kLinesPerFrame) + " lines, over " + std::to_string(kBudgetPercent) +
                       " % (a real console drops a frame)");
    }
  }
  intervalStarted_ = true;
  blanked_ = false;
  busy_ = 0;
  passBusy_ = 0;
}

void BeamCheck::Note(uint32_t& count, const std::string& what, uint64_t master) {
  // The count keeps rising past kShown so Counts stays exact; only the first 16 are described.
  if (count++ >= kShown) return;
  const Beam beam = BeamAt(master);
  // The position is given in 68000 clocks, a seventh of the master clocks into the line.
  fresh_.push_back(what + " at line " + std::to_string(beam.line) + ", 68000 clock " +
                   std::to_string(beam.position / kMasterPerClock) + " of the line, by the instruction at " +
                   Hex(stepPc_));
}

void BeamCheck::AfterFrame(uint32_t frame, std::vector<std::string>& reports) {
  for (const std::string& breach : fresh_) reports.push_back("frame " + std::to_string(frame) + ": " + breach);
  fresh_.clear();
  // The steps that follow belong to the next frame, which the worst-frame records name.
  frame_ = frame + 1;
}

std::string BeamCheck::Counts() const {
  return std::to_string(colourBreaches_) + " CRAM or VSRAM writes while the beam draws, " +
         std::to_string(slotBreaches_) + " VRAM writes beyond a displayed line's access slots, " +
         std::to_string(budgetBreaches_) + " frames over " + std::to_string(kBudgetPercent) + " % of the real frame";
}

std::string BeamCheck::WorstFrame() const {
  const auto describe = [](const Worst& worst) -> std::string {
    // frame_ starts at 1, so frame 0 means no interval of that kind was ever recorded.
    if (worst.frame == 0) return "none";
    char share[16];
    // E.g. 806,436 master clocks give 90 %.
    std::snprintf(share, sizeof share, "%.0f", 100.0 * static_cast<double>(worst.busy) / kMasterPerFrame);
    return "frame " + std::to_string(worst.frame) + " (scene " + std::to_string(worst.scene) + "): " +
           Lines(worst.busy) + " of " + std::to_string(kLinesPerFrame) + " real lines (" + share + " %)";
  };
  return "worst frame: " + describe(worstShown_) + "; longest work with the display off: " + describe(worstBlank_);
}
