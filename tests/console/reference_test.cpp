// The frame functions skip what provably changes nothing but counters; here they are checked
// against the literal per-clock model of the console's timing: every core cycle of a 68000 frame
// and every iteration of a sound frame visited one by one. Each model plays the same cartridge
// and input on a console of its own, from power-on, and reports what the run left: the CPUs, the
// memories, the VDP, the picture and every byte of sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/bus/bus.h"
#include "console/console.h"
#include "console/line_loop.h"
#include "console/m68k/m68k.h"
#include "console/pad_buttons.h"
#include "console/sound/audio.h"
#include "console/sound_loop.h"
#include "console/vdp/vdp.h"
#include "console/vdp/vdp_state.h"
#include "console/z80/z80.h"
#include "tests/console/test_console.h"
#include "tools/farrowdell-headless/hash.h"

#ifdef FARROWDELL_HAS_CARTRIDGE
#include "cartridge/cartridge_image.h"
#endif

namespace {

void literalM68kFrame(Console& console) {
  LineLoop& loop = console.lineLoop;
  vdpClearSpriteLine(console);
  uint32_t cycle = 0;
  while (cycle < 127840) {
    const uint32_t next = cycle + m68kStep(console);
    for (uint32_t c = cycle; c < next; ++c) {
      const uint32_t line = c / 487;
      const uint32_t position = c % 487;
      vdpSetBeam(console, line, position);
      if (position == 365) {
        if (line <= 224) {
          if (--loop.hintCounter == -1) {
            loop.hintCounter = vdpRegister(console, 10);
            m68kRequestInterrupt(console, 4);
          }
        } else {
          loop.hintCounter = vdpRegister(console, 10);
        }
        if (line < 2u * (0x70u | (vdpRegister(console, 1) & 8u))) vdpRenderLine(console, line);
      }
      if (line == 225 && position == 8) {
        m68kRequestInterrupt(console, 6);
        z80RequestInterrupt(console.z80, 0);
      }
    }
    cycle = next;
  }
}

void literalSoundFrame(Console& console, bool audible) {
  SoundClocks& clocks = console.sound.clocks;
  for (int i = 0; i < 127840; ++i) {
    clocks.z80 += 7;
    clocks.fm += 7;
    clocks.psg += 7;
    if (clocks.z80 >= 15) {
      z80Step(console.z80);
      clocks.z80 -= 15;
    }
    if (clocks.fm >= 7) {
      fmTick(console);
      clocks.fm -= 7;
    }
    if (clocks.psg >= 15) {
      psgTick(console);
      clocks.psg -= 15;
    }
    if (audible) mixerTick(console);
  }
}

struct Model {
  void (*m68kFrame)(Console&);
  void (*soundFrame)(Console&, bool);
};
constexpr Model kLiteral{&literalM68kFrame, &literalSoundFrame};
constexpr Model kFast{&emulateM68kFrame, &emulateSoundFrame};

constexpr int kFrames = 300;
constexpr int kReportEvery = 50;

// Something to do for the game: START once to leave the title, then walking, jumping and
// turning, changing every 20 frames.
uint16_t ButtonsFor(int frame) {
  if (frame < 60) return 0;
  if (frame < 70) return padButtonBits(PadButton::Start);
  static const uint16_t pattern[] = {
      padButtonBits(PadButton::Right),
      static_cast<uint16_t>(padButtonBits(PadButton::Right) | padButtonBits(PadButton::C)),
      static_cast<uint16_t>(padButtonBits(PadButton::Right) | padButtonBits(PadButton::B)),
      padButtonBits(PadButton::Left),
      static_cast<uint16_t>(padButtonBits(PadButton::Left) | padButtonBits(PadButton::A)),
      padButtonBits(PadButton::Down),
      0,
  };
  return pattern[frame / 20 % std::size(pattern)];
}

// Some frames are silent, as when the sound thread catches up.
bool Audible(int frame) { return frame % 7 != 3; }

template <typename T>
void AddValue(Fnv1a64& hash, const T& value) {
  hash.Add(&value, sizeof value);
}

void Report(std::string& report, const char* name, const Fnv1a64& hash) {
  report += std::string(name) + " " + HashText(hash.Get()) + "\n";
}

void ReportState(std::string& report, int frame, const Console& console, const Fnv1a64& sound) {
  report += "after frame " + std::to_string(frame) + "\n";
  const M68kState& cpu = console.m68k;
  Fnv1a64 m68k;
  m68k.Add(cpu.regs, sizeof cpu.regs);
  for (uint32_t value : {cpu.pc, uint32_t{cpu.sr}, cpu.savedUsp, cpu.savedSsp, uint32_t(cpu.pendingLevel)}) {
    AddValue(m68k, value);
  }
  Report(report, "68000", m68k);
  const Z80State& z80 = console.z80;
  Fnv1a64 z80Hash;
  z80Hash.Add(z80.main, sizeof z80.main);
  z80Hash.Add(z80.alternate, sizeof z80.alternate);
  for (int64_t value : {int64_t{z80.pc}, int64_t{z80.sp}, int64_t{z80.ix}, int64_t{z80.iy}, int64_t{z80.ir},
                        int64_t{z80.iff1}, int64_t{z80.iff2}, int64_t{z80.interruptMode}, int64_t{z80.opcode},
                        int64_t{z80.ixSelected}, int64_t{z80.iySelected}, int64_t{z80.prefixStage},
                        int64_t{z80.resetRequest.load()}, int64_t{z80.stopped.load()}, int64_t{z80.eiDelay},
                        int64_t{z80.wait}, int64_t{z80.interruptLine.load()}}) {
    AddValue(z80Hash, value);
  }
  Report(report, "z80", z80Hash);
  Fnv1a64 workRam, z80Ram;
  workRam.Add(console.bus.workRam, kWorkRamSize);
  z80Ram.Add(console.z80Map.ram, kZ80RamSize);
  Report(report, "work-ram", workRam);
  Report(report, "z80-ram", z80Ram);
  const VdpState& vdp = console.vdp.state;
  Fnv1a64 vdpMemory;
  vdpMemory.Add(vdp.vram.data(), vdp.vram.size());
  vdpMemory.Add(vdp.cram.data(), vdp.cram.size());
  vdpMemory.Add(vdp.vsram.data(), vdp.vsram.size());
  vdpMemory.Add(vdp.registers.data(), vdp.registers.size());
  for (uint32_t value : {vdp.commandLatch, vdp.accessCode, vdp.address, uint32_t{vdp.readBuffer},
                         uint32_t{vdp.writeLatch}, uint32_t{vdp.writePending}, uint32_t{vdp.registerWrite}}) {
    AddValue(vdpMemory, value);
  }
  Report(report, "vdp", vdpMemory);
  Fnv1a64 picture;
  picture.Add(console.vdp.renderer.picture.data(), sizeof(uint32_t) * kPicturePixels);
  Report(report, "picture", picture);
  const SoundClocks& clocks = console.sound.clocks;
  const AudioMixState& mix = console.audio;
  Fnv1a64 clocksHash;
  for (int64_t value : {int64_t{console.lineLoop.hintCounter}, int64_t(clocks.z80), int64_t(clocks.fm),
                        int64_t(clocks.psg), int64_t{mix.fmCountdown}, int64_t{mix.psgDivider}, int64_t{mix.psgLeft}}) {
    AddValue(clocksHash, value);
  }
  AddValue(clocksHash, mix.mixerAccumulator);
  Report(report, "clocks", clocksHash);
  Fnv1a64 allSound = sound;
  allSound.Add(mix.block, mix.blockFill);
  Report(report, "sound", allSound);
}

void AddBlock(void* sound, const uint8_t* bytes, uint32_t count) { static_cast<Fnv1a64*>(sound)->Add(bytes, count); }

// Builds a console of its own, plays the frames and reports what they left every few frames.
std::string Play(const std::vector<uint8_t>& image, const Model& model) {
  Fnv1a64 sound;
  const std::unique_ptr<Console> console =
      consoleCreate(image.data(), static_cast<uint32_t>(image.size()), {nullptr, AddBlock, nullptr, &sound});
  std::string report;
  for (int frame = 1; frame <= kFrames; ++frame) {
    busSetControllerState(*console, ButtonsFor(frame));
    model.m68kFrame(*console);
    model.soundFrame(*console, Audible(frame));
    if (frame % kReportEvery == 0) ReportState(report, frame, *console, sound);
  }
  return report;
}

void ExpectSameRuns(const std::vector<uint8_t>& image) {
  const std::string literal = Play(image, kLiteral);
  const std::string fast = Play(image, kFast);
  ASSERT_NE(literal.find("after frame " + std::to_string(kFrames)), std::string::npos) << literal;
  EXPECT_EQ(fast, literal);
}

TEST(FastFrames, LeaveTheSameConsoleAsTheLiteralModelOnTheTestCartridge) {
  ExpectSameRuns(console_test::TestRom());
}

// Waiting loops of every kind, some skipped and some not, with interrupts coming between passes
// and the Z80 writing the 68000's work RAM.
TEST(FastFrames, LeaveTheSameConsoleAsTheLiteralModelThroughIdleLoops) {
  ExpectSameRuns(console_test::IdleRom());
}

#ifdef FARROWDELL_HAS_CARTRIDGE
TEST(FastFrames, LeaveTheSameConsoleAsTheLiteralModelOnTheGame) {
  ExpectSameRuns(std::vector<uint8_t>(cartridgeImage, cartridgeImage + kCartridgeImageSize));
}
#endif

}  // namespace
