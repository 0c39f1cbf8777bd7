// z80Step over a sound-driver-like loop: block moves, table reads through the bank window and FM
// register writes, with the console's map behind it. The console needs 3,579,520 steps per
// emulated second; "realtime" is how many times that one core manages.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "console/console.h"

namespace {

constexpr double kStepsPerSecond = 3579520.0;
constexpr int kStepsPerFrame = 59659;

// The bank window is set to the start of the cartridge, where the loop reads its register table.
const uint8_t kDriver[] = {
    0x31, 0x00, 0x20,        // LD SP,0x2000
    0x21, 0x00, 0x60,        // LD HL,0x6000
    0x06, 0x09,              // LD B,9
    0x36, 0x00,              // bank: LD (HL),0
    0x10, 0xFC,              // DJNZ bank
    // loop (0x000C):
    0x21, 0x00, 0x80,        // LD HL,0x8000: the table in the cartridge
    0x11, 0x00, 0x10,        // LD DE,0x1000
    0x01, 0x20, 0x00,        // LD BC,32
    0xED, 0xB0,              // LDIR
    0xDD, 0x21, 0x00, 0x10,  // LD IX,0x1000
    0x06, 0x10,              // LD B,16
    // fm (0x001D):
    0xDD, 0x7E, 0x00,        // LD A,(IX+0)
    0x32, 0x00, 0x40,        // LD (0x4000),A: register
    0xDD, 0x7E, 0x01,        // LD A,(IX+1)
    0x32, 0x01, 0x40,        // LD (0x4001),A: value
    0xDD, 0x23,              // INC IX
    0xDD, 0x23,              // INC IX
    0x10, 0xEE,              // DJNZ fm
    0x3A, 0x00, 0x40,        // LD A,(0x4000): timer status
    0xE6, 0x01,              // AND 1
    0x28, 0xD6,              // JR Z,loop
    0x18, 0xD4,              // JR loop
};

// Sixteen register and value pairs for part I: operator settings of channel 1, its frequency and
// a key-on, as a driver sends them to start a note.
const uint8_t kNoteTable[32] = {0x30, 0x71, 0x34, 0x0D, 0x38, 0x33, 0x3C, 0x01, 0x40, 0x23, 0x44, 0x2D,
                                0x48, 0x26, 0x4C, 0x00, 0x50, 0x5F, 0x54, 0x99, 0x58, 0x5F, 0x5C, 0x94,
                                0xB0, 0x32, 0xB4, 0xC0, 0xA4, 0x22, 0xA0, 0x69};

void BM_Z80DriverLoop(benchmark::State& state) {
  static std::vector<uint8_t> image(0x20000, 0);
  std::copy(std::begin(kNoteTable), std::end(kNoteTable), image.begin());
  const std::unique_ptr<Console> console = consoleCreate(image.data(), static_cast<uint32_t>(image.size()));
  for (int tick = 0; tick < kFmTicksPerSample && audioFmChip(*console) == nullptr; ++tick) fmTick(*console);
  for (uint16_t i = 0; i < sizeof kDriver; ++i) z80WriteByte(*console, i, kDriver[i]);
  z80BusRequestWrite(*console, 0);

  Z80State& z80 = console->z80;
  for (auto _ : state) {
    for (int i = 0; i < kStepsPerFrame; ++i) z80Step(z80);
  }
  if (z80.pc >= sizeof kDriver) state.SkipWithError("the driver left its loop");
  const double steps = static_cast<double>(state.iterations()) * kStepsPerFrame;
  state.counters["steps/s"] = benchmark::Counter(steps, benchmark::Counter::kIsRate);
  state.counters["realtime"] = benchmark::Counter(steps / kStepsPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Z80DriverLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
