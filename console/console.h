#pragma once

#include <cstdint>
#include <memory>

#include "console/bus/bus_state.h"
#include "console/bus/cartridge.h"
#include "console/bus/io_ports.h"
#include "console/bus/odd_access.h"
#include "console/diagnostics.h"
#include "console/host.h"
#include "console/line_loop.h"
#include "console/m68k/m68k.h"
#include "console/sound/audio.h"
#include "console/sound/psg.h"
#include "console/sound_loop.h"
#include "console/vdp/vdp.h"
#include "console/watch.h"
#include "console/z80/z80.h"

// One Mega Drive: every chip's state, the memories, the loops' counters and the diagnostics'
// counts, in one object. Any number of consoles live side by side; nothing of one is shared
// with another or with anything else in the process but the constant decode tables.
//
// A console has two sides, each run by one thread at a time: the 68000 side (consoleRunM68kFrame:
// the 68000, its bus and the VDP's line renderer) and the sound side (consoleRunSoundFrame: the
// Z80, the FM chip, the PSG and the mixer). The two may run at once on two threads, as they
// share only what the chips' own locks and atomics keep whole (the Z80's window, the sound
// chips, the VDP's ports); or one after the other on one thread, which makes every run of a
// console the same. Between its frames a side's state may be read and written by the host.
struct Console {
  // What the console reports to, and asks of, whatever runs it.
  ConsoleHost host;

  // The 68000 side.
  M68kState m68k;
  const M68kDecodeEntry* m68kDecode = m68kDecodeTable();
  LineLoop lineLoop;
  BusState bus;
  IoPorts io;
  BackupRam backupRam;
  Vdp vdp;
  uint32_t m68kFrames = 0;  // frames the 68000 side has run

  // The sound side, and the chips and memory both sides reach.
  Z80Map z80Map;
  Z80State z80{z80ConsoleMemory(*this)};
  ConsolePsg psg;
  ConsoleFm fm;
  AudioMixState audio;
  SoundSide sound;
  uint32_t soundFrames = 0;  // frames the sound side has run

  // Tools' records and hooks, not the console's state.
  ConsoleDiagnostics diagnostics;
  OddAccessLog oddAccesses;
  const ConsoleWatch* watch = nullptr;
  // A fingerprint of the cartridge image, which snapshots carry.
  uint64_t cartridgeHash = 0;

  Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
};

// Builds a console around a cartridge image (the backup RAM its header declares, the bus, the
// CPUs' resets), with the host's calls. The image is read in place and must outlive the console.
// Large: the console lives on the heap.
std::unique_ptr<Console> consoleCreate(const uint8_t* image, uint32_t length, const ConsoleHost& host = {});

// One frame of each side (see the sides above): the 68000 side asks the host for the controller
// state, emulates its frame and hands the host the picture; the sound side emulates its frame,
// handing the host every audio block it fills, or, when not audible, runs the chips on without a
// sample (a host catching up).
void consoleRunM68kFrame(Console& console);
void consoleRunSoundFrame(Console& console, bool audible = true);

// Both, the 68000 side first: a frame of a console that one thread runs.
void consoleRunFrame(Console& console);

// A 64-bit fingerprint of a cartridge image, the same on every machine.
uint64_t consoleHashImage(const uint8_t* image, uint32_t length);
