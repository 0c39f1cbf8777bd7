// The frame functions skip what provably changes nothing but counters; here they are checked
// against the literal per-clock model of the console's timing: every core cycle of a 68000 frame
// and every iteration of a sound frame visited one by one. Each model plays the same cartridge
// and input in a process of its own, from console initialisation on, and reports what the run
// left: the CPUs, the memories, the VDP, the picture and every byte of sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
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
#include "tests/support/child_process.h"
#include "tools/farrowdell-headless/hash.h"
#include "vyr/audio/buffer.h"

#ifdef FARROWDELL_HAS_CARTRIDGE
#include "cartridge/cartridge_image.h"
#endif

namespace {

void literalM68kFrame(LineLoop& loop) {
  vdpClearSpriteLine();
  uint32_t cycle = 0;
  while (cycle < 127840) {
    const uint32_t next = cycle + m68kStep();
    for (uint32_t c = cycle; c < next; ++c) {
      const uint32_t line = c / 487;
      const uint32_t position = c % 487;
      vdpSetBeam(line, position);
      if (position == 365) {
        if (line <= 224) {
          if (--loop.hintCounter == -1) {
            loop.hintCounter = vdpRegister(10);
            m68kRequestInterrupt(4);
          }
        } else {
          loop.hintCounter = vdpRegister(10);
        }
        if (line < 2u * (0x70u | (vdpRegister(1) & 8u))) vdpRenderLine(line);
      }
      if (line == 225 && position == 8) {
        m68kRequestInterrupt(6);
        z80RequestInterrupt(0);
      }
    }
    cycle = next;
  }
}

void literalSoundFrame(SoundClocks& clocks, bool audible) {
  for (int i = 0; i < 127840; ++i) {
    clocks.z80 += 7;
    clocks.fm += 7;
    clocks.psg += 7;
    if (clocks.z80 >= 15) {
      z80Step();
      clocks.z80 -= 15;
    }
    if (clocks.fm >= 7) {
      fmTick();
      clocks.fm -= 7;
    }
    if (clocks.psg >= 15) {
      psgTick();
      clocks.psg -= 15;
    }
    if (audible) mixerTick();
  }
}

struct Model {
  void (*m68kFrame)(LineLoop&);
  void (*soundFrame)(SoundClocks&, bool);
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

void Report(const char* name, const Fnv1a64& hash) { std::printf("%s %s\n", name, HashText(hash.Get()).c_str()); }

void ReportState(int frame, const LineLoop& loop, const SoundClocks& clocks, const Fnv1a64& sound) {
  std::printf("after frame %d\n", frame);
  const M68kState& cpu = m68kState();
  Fnv1a64 m68k;
  m68k.Add(cpu.regs, sizeof cpu.regs);
  for (uint32_t value : {cpu.pc, uint32_t{cpu.sr}, cpu.savedUsp, cpu.savedSsp, uint32_t(cpu.pendingLevel)}) {
    AddValue(m68k, value);
  }
  Report("68000", m68k);
  Fnv1a64 z80Hash;
  z80Hash.Add(z80.main, sizeof z80.main);
  z80Hash.Add(z80.alternate, sizeof z80.alternate);
  for (int64_t value : {int64_t{z80.pc}, int64_t{z80.sp}, int64_t{z80.ix}, int64_t{z80.iy}, int64_t{z80.ir},
                        int64_t{z80.iff1}, int64_t{z80.iff2}, int64_t{z80.interruptMode}, int64_t{z80.opcode},
                        int64_t{z80.ixSelected}, int64_t{z80.iySelected}, int64_t{z80.prefixStage},
                        int64_t{z80.resetRequest.load()}, int64_t{z80.stopped.load()}, int64_t{z80.eiDelay},
                        int64_t{z80.wait}, int64_t{z80InterruptLine.load()}}) {
    AddValue(z80Hash, value);
  }
  Report("z80", z80Hash);
  Fnv1a64 workRam, z80Ram;
  workRam.Add(busWorkRam(), kWorkRamSize);
  z80Ram.Add(busZ80Ram(), kZ80RamSize);
  Report("work-ram", workRam);
  Report("z80-ram", z80Ram);
  const VdpState& vdp = vdpState();
  Fnv1a64 vdpMemory;
  vdpMemory.Add(vdp.vram.data(), vdp.vram.size());
  vdpMemory.Add(vdp.cram.data(), vdp.cram.size());
  vdpMemory.Add(vdp.vsram.data(), vdp.vsram.size());
  vdpMemory.Add(vdp.registers.data(), vdp.registers.size());
  for (uint32_t value : {vdp.commandLatch, vdp.accessCode, vdp.address, uint32_t{vdp.readBuffer},
                         uint32_t{vdp.writeLatch}, uint32_t{vdp.writePending}, uint32_t{vdp.registerWrite}}) {
    AddValue(vdpMemory, value);
  }
  Report("vdp", vdpMemory);
  Fnv1a64 picture;
  picture.Add(vdpFrameBuffer(), sizeof(uint32_t) * kFrameBufferWidth * kFrameBufferHeight);
  Report("frame-buffer", picture);
  Fnv1a64 clocksHash;
  for (int64_t value : {int64_t{loop.hintCounter}, int64_t(clocks.z80), int64_t(clocks.fm), int64_t(clocks.psg),
                        int64_t{audioMix.fmCountdown}, int64_t{audioMix.psgDivider}, int64_t{audioMix.psgLeft}}) {
    AddValue(clocksHash, value);
  }
  AddValue(clocksHash, audioMix.mixerAccumulator);
  Report("clocks", clocksHash);
  Fnv1a64 allSound = sound;
  allSound.Add(audioBlock()->Get(0), audioBlock()->GetSize());
  Report("sound", allSound);
}

void AddBlock(const uint8_t* bytes, uint32_t count, void* sound) { static_cast<Fnv1a64*>(sound)->Add(bytes, count); }

// Runs in a child process of its own: builds the console and plays the frames.
void Play(const std::vector<uint8_t>& image, const Model& model) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!consoleInit(image.data(), static_cast<uint32_t>(image.size()))) return;
  Fnv1a64 sound;
  audioSetBlockSink(&AddBlock, &sound);
  LineLoop loop;
  SoundClocks clocks;
  for (int frame = 1; frame <= kFrames; ++frame) {
    busSetControllerState(ButtonsFor(frame));
    model.m68kFrame(loop);
    model.soundFrame(clocks, Audible(frame));
    if (frame % kReportEvery == 0) ReportState(frame, loop, clocks, sound);
  }
}

void ExpectSameRuns(const std::vector<uint8_t>& image) {
  const test_support::ChildResult literal = test_support::RunInChild([&] { Play(image, kLiteral); });
  const test_support::ChildResult fast = test_support::RunInChild([&] { Play(image, kFast); });
  ASSERT_FALSE(test_support::EndedInFailure(literal.status)) << literal.output;
  ASSERT_FALSE(test_support::EndedInFailure(fast.status)) << fast.output;
  ASSERT_NE(literal.output.find("after frame " + std::to_string(kFrames)), std::string::npos) << literal.output;
  EXPECT_EQ(fast.output, literal.output);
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
